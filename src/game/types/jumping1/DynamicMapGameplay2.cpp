#include "game/types/jumping1/DynamicMapGameplay2.h"

#include "engine/app/Log.h"
#include "engine/app/Random.h"
#include "engine/core/World.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/track/CourseExtension.h"
#include "game/types/jumping1/Bird2.h"
#include "game/types/jumping1/GameManagerGameplay2.h"

namespace game {

namespace {
bool IsOffline(const GameManagerGameplay2* race) {
    return race && race->statusNetwork == GameManagerGameplay2::StatusNetwork::Offline;
}
}  // namespace

void DynamicMapGameplay2::PlacePiece(bool first, bool room) {
    int index =
        first ? kFirstTemplate : engine::Random::Range(0, static_cast<int>(listObject.size()));
    engine::GameObject* copy =
        PlaceRowPiece(world(), *listObject[static_cast<size_t>(index)], first, firstPosition,
                      lastPosition, kMinGap, kMaxGap, room);
    // Only offline pieces join the trail, so Update never removes room objects.
    if (!room) trail.Add(copy);
}

void DynamicMapGameplay2::OnJoinedRoom() {
    LayOnlineCourse();
}

void DynamicMapGameplay2::OnMasterClientSwitched(const net::Player& newMasterClient) {
    if (HeirLaysWhatNobodyLaid(world(), newMasterClient, CourseTemplates(), "DynamicMapGameplay2",
                               "course"))
        LayOnlineCourse();
}

std::vector<const engine::Template*> DynamicMapGameplay2::CourseTemplates() const {
    std::vector<const engine::Template*> templates = listObject;
    templates.push_back(goal);
    return templates;
}

void DynamicMapGameplay2::LayOnlineCourse() {
    GameManagerGameplay2* race = GameManagerGameplay2::Instance.Get();
    if (!race || !race->IsOnline() || !BuildsOnlineCourse()) return;
    if (static_cast<int>(listObject.size()) <= kFirstTemplate) {
        engine::Debug::LogError("DynamicMapGameplay2 on '" + gameObject().name() +
                                "': the course needs at least seven templates");
        return;
    }
    for (int i = 0; i < kOnlinePieces; ++i) PlacePiece(i == 0, true);
    if (goal)
        PlaceCoursePiece(world(), *goal, {race->startPosition.x + race->roadDistance, kGoalY, 0.f},
                         engine::Math::Euler(0.f, -90.f, 0.f), true);
}

void DynamicMapGameplay2::Start() {
    GameManagerGameplay2* race = GameManagerGameplay2::Instance.Get();
    if (!IsOffline(race)) return;
    if (static_cast<int>(listObject.size()) <= kFirstTemplate) {
        engine::Debug::LogError("DynamicMapGameplay2 on '" + gameObject().name() +
                                "': the course needs at least seven templates");
        return;
    }
    for (int i = 0; i < kInitialPieces; ++i) PlacePiece(i == 0);
    bool level = PlayerProfile::GetString(ProfileKeys::OfflineMode) == ProfileValues::OfflineLevel;
    Bird2* bird = race->mainPlayer.Get();
    if (level && goal && bird) {
        // Measured from where the bird stands now, so it must be linked to the race before this
        // Start runs; without it no goal is placed.
        engine::Vector3 at{bird->transform().position().x + race->roadDistance, kGoalY, 0.f};
        world().Instantiate(*goal, at, engine::Math::Euler(0.f, -90.f, 0.f));
    }
}

void DynamicMapGameplay2::Update() {
    GameManagerGameplay2* race = GameManagerGameplay2::Instance.Get();
    // Repeats the size check because Start only logs and returns on a short list, and Update would
    // still be called.
    if (!IsOffline(race) || listObject.size() <= kFirstTemplate) return;
    Bird2* bird = race->mainPlayer.Get();
    if (!bird) return;
    // Compares the course end with the distance covered: with the end at x = 80, a start at x = 0
    // and distanceToSpawn 30, a batch falls due at about 50.
    if (ExtensionDue(lastPosition.x - bird->distance, distanceToSpawn, onceTime))
        for (int i = 0; i < kBatchPieces; ++i) PlacePiece(false);
    if (distanceToRemove > 0.f)
        trail.Follow(world(), bird->transform().position().x, distanceToRemove);
}

}  // namespace game
