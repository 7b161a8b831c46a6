#include "game/types/dashing/DynamicMapGameplay1.h"

#include "engine/app/Log.h"
#include "engine/app/Random.h"
#include "engine/core/World.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/track/CourseExtension.h"
#include "game/types/dashing/Bird1.h"

namespace game {

namespace {
bool IsOffline(const GameManagerGameplay1* race) {
    return race && race->statusNetwork == GameManagerGameplay1::StatusNetwork::Offline;
}
}  // namespace

// Does nothing when the scene gave no templates.
void DynamicMapGameplay1::PlacePiece(bool first, bool room) {
    if (listObject.empty()) return;
    int index = engine::Random::Range(0, static_cast<int>(listObject.size()));
    PlaceRowPiece(world(), *listObject[static_cast<size_t>(index)], first, firstPosition,
                  lastPosition, kMinGap, kMaxGap, room);
}

void DynamicMapGameplay1::OnJoinedRoom() {
    LayOnlineCourse();
}

void DynamicMapGameplay1::OnMasterClientSwitched(const net::Player& newMasterClient) {
    if (HeirLaysWhatNobodyLaid(world(), newMasterClient, CourseTemplates(), "DynamicMapGameplay1",
                               "course"))
        LayOnlineCourse();
}

std::vector<const engine::Template*> DynamicMapGameplay1::CourseTemplates() const {
    std::vector<const engine::Template*> templates = listObject;
    templates.push_back(goal);
    return templates;
}

void DynamicMapGameplay1::LayOnlineCourse() {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (!race || !race->IsOnline() || !BuildsOnlineCourse()) return;
    for (int i = 0; i < kOnlinePieces; ++i) PlacePiece(i == 0, true);
    if (goal)
        PlaceCoursePiece(world(), *goal, {race->startPosition.x + race->roadDistance, 0.f, 0.f},
                         engine::Math::Euler(0.f, -90.f, 0.f), true);
}

void DynamicMapGameplay1::Start() {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (!IsOffline(race)) return;
    for (int i = 0; i < kInitialPieces; ++i) PlacePiece(i == 0);
    bool level = PlayerProfile::GetString(ProfileKeys::OfflineMode) == ProfileValues::OfflineLevel;
    Bird1* bird = race->mainPlayerBird1.Get();
    if (level && goal && bird) {
        engine::Vector3 at{bird->transform().position().x + race->roadDistance, 0.f, 0.f};
        world().Instantiate(*goal, at, engine::Math::Euler(0.f, -90.f, 0.f));
    }
}

void DynamicMapGameplay1::Update() {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (!IsOffline(race)) return;
    Bird1* bird = race->mainPlayerBird1.Get();
    if (!bird) return;
    // The distance serves as the bird's x, which holds while the race starts at x = 0. With the
    // row ending at 50 and 32 flown, 18 remain, inside a distanceToSpawn of 20.
    if (ExtensionDue(lastPosition.x - bird->distance, distanceToSpawn, onceTime))
        for (int i = 0; i < kBatchPieces; ++i) PlacePiece(false);
}

}  // namespace game
