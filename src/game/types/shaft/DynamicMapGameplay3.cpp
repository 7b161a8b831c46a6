#include "game/types/shaft/DynamicMapGameplay3.h"

#include "engine/app/Log.h"
#include "engine/app/Random.h"
#include "engine/core/World.h"
#include "game/online/RoomNetworkManager.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/track/CourseExtension.h"
#include "game/types/flying/Bird4.h"
#include "game/types/jumping2/Bird3.h"

namespace game {

namespace {
// A missing race manager counts as not offline, so Start and Update then place nothing.
bool IsOffline(const GameManagerGameplay1* race) {
    return race && race->statusNetwork == GameManagerGameplay1::StatusNetwork::Offline;
}
}  // namespace

// The Column holds references, so PlaceBatch moves lastPosition1 itself through this temporary;
// Left and Middle do the same with their own position, flag and trail.
DynamicMapGameplay3::Column DynamicMapGameplay3::Right() {
    return {listObjectWallRight1, lastPosition1, onceTime1,  kWallMinGap,
            kWallMaxGap,          false,         &trailRight};
}
DynamicMapGameplay3::Column DynamicMapGameplay3::Left() {
    return {listObjectWallLeft1, lastPosition2, onceTime2, kWallMinGap,
            kWallMaxGap,         false,         &trailLeft};
}
DynamicMapGameplay3::Column DynamicMapGameplay3::Middle() {
    return {listObjectMiddle, lastPosition3, onceTime3,   kMiddleMinGap,
            kMiddleMaxGap,    true,          &trailMiddle};
}

void DynamicMapGameplay3::PlaceBatch(const Column& column, const engine::Vector3* first, int count,
                                     bool room) {
    if (column.templates.empty()) return;
    size_t index = 0;
    for (int i = 0; i < count; ++i) {
        const engine::Template* piece = column.templates[index];
        index = (index + 1) % column.templates.size();
        engine::Vector3 position;
        if (i == 0 && first) {
            position = *first;
        } else {
            // Starting from the whole last position keeps the column's x and z, and only y grows.
            // A wall column at y = 10 gets its next piece between 12.3 and 16.
            position = column.last;
            position.y += engine::Random::Range(column.minGap, column.maxGap);
        }
        engine::Quaternion rotation =
            column.ownRotation ? piece->rootRotation : engine::Math::Identity();
        if (engine::GameObject* copy =
                PlaceCoursePiece(world(), *piece, position, rotation, room)) {
            // Moved only when a piece was really placed, so after a null result the next gap is
            // measured from the same point as before.
            column.last = copy->transform().position();
            if (column.trail) column.trail->Add(copy);
        }
    }
}

void DynamicMapGameplay3::OnJoinedRoom() {
    LayOnlineCourse();
}

void DynamicMapGameplay3::OnMasterClientSwitched(const net::Player& newMasterClient) {
    std::vector<const engine::Template*> templates = listObjectWallRight1;
    templates.insert(templates.end(), listObjectWallLeft1.begin(), listObjectWallLeft1.end());
    templates.insert(templates.end(), listObjectMiddle.begin(), listObjectMiddle.end());
    templates.push_back(goal);
    if (HeirLaysWhatNobodyLaid(world(), newMasterClient, templates, "DynamicMapGameplay3",
                               "course"))
        LayOnlineCourse();
}

void DynamicMapGameplay3::LayOnlineCourse() {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    RoomNetworkManager* room = RoomNetworkManager::Instance.Get();
    if (!race || !race->IsOnline() || !room || !BuildsOnlineCourse()) return;
    int right = 0, left = 0, middle = 0;
    if (room->typeGameplay == RoomNetworkManager::TypeGameplay::Gameplay3)
        right = left = middle = 20;
    if (room->typeGameplay == RoomNetworkManager::TypeGameplay::Gameplay5) {
        right = left = 47;
        middle = 40;
    }
    if (right == 0) return;
    // One running position serves the three columns in turn.
    bool unused = false;
    PlaceBatch(
        {listObjectWallRight1, lastPosition, unused, kWallMinGap, kWallMaxGap, false, nullptr},
        &firstPositionRight1, right, true);
    PlaceBatch(
        {listObjectWallLeft1, lastPosition, unused, kWallMinGap, kWallMaxGap, false, nullptr},
        &firstPositionLeft1, left, true);
    PlaceBatch(
        {listObjectMiddle, lastPosition, unused, kMiddleMinGap, kMiddleMaxGap, true, nullptr},
        &firstPositionMiddle, middle, true);
    if (goal)
        PlaceCoursePiece(world(), *goal,
                         {kGoalX, race->startPosition.y + race->roadDistance, kGoalZ},
                         engine::Math::Euler(90.f, -90.f, 0.f), true);
}

void DynamicMapGameplay3::Start() {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (!IsOffline(race)) return;
    PlaceBatch(Right(), &firstPositionRight1);
    PlaceBatch(Left(), &firstPositionLeft1);
    PlaceBatch(Middle(), &firstPositionMiddle);

    if (PlayerProfile::GetString(ProfileKeys::OfflineMode) != ProfileValues::OfflineLevel || !goal)
        return;
    Bird* bird = race->MainBird();
    if (!bird) return;
    // Measured from the bird's height at this moment. The goal joins no trail, so trimming the
    // columns does not touch it.
    engine::Vector3 at{kGoalX, bird->transform().position().y + race->roadDistance, kGoalZ};
    world().Instantiate(*goal, at, engine::Math::Euler(90.f, -90.f, 0.f));
}

void DynamicMapGameplay3::CheckColumns(float birdDistance) {
    // Random gaps let the three tops drift apart, so each column is tested and extended by itself;
    // the null first position makes a batch continue from the last piece.
    for (const Column& column : {Right(), Left(), Middle()}) {
        if (ExtensionDue(column.last.y - birdDistance, distanceToSpawn, column.armed))
            PlaceBatch(column, nullptr);
    }
}

void DynamicMapGameplay3::RemoveBelow(float birdHeight) {
    if (distanceToRemove <= 0.f) return;
    float line = birdHeight;
    for (CourseTrail* trail : {&trailRight, &trailLeft, &trailMiddle})
        line = trail->Follow(world(), birdHeight, distanceToRemove);
    engine::Transform* floor = bottom.Get();
    // The floor only ever rises: a line at or below its present height leaves it where it is.
    if (floor && line > floor->position().y) {
        engine::Vector3 at = floor->position();
        at.y = line;
        floor->SetPosition(at);
    }
}

void DynamicMapGameplay3::Update() {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (!IsOffline(race)) return;
    if (Bird3* bird = race->mainPlayerBird3.Get()) {
        CheckColumns(bird->distance);
        RemoveBelow(bird->transform().position().y);
    }
    if (Bird4* bird = race->mainPlayerBird5.Get()) {
        CheckColumns(bird->distance);
        RemoveBelow(bird->transform().position().y);
    }
}

}  // namespace game
