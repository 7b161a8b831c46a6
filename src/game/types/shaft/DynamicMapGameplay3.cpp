#include "game/types/shaft/DynamicMapGameplay3.h"

#include "engine/app/Random.h"
#include "engine/core/World.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/track/CourseExtension.h"
#include "game/types/flying/Bird4.h"
#include "game/types/jumping2/Bird3.h"

namespace game {

namespace {
bool IsOffline(const GameManagerGameplay1* race) {
    return race && race->statusNetwork == GameManagerGameplay1::StatusNetwork::Offline;
}
}  // namespace

DynamicMapGameplay3::Column DynamicMapGameplay3::Right() {
    return {listObjectWallRight1, lastPosition1, onceTime1, kWallMinGap, kWallMaxGap, false};
}
DynamicMapGameplay3::Column DynamicMapGameplay3::Left() {
    return {listObjectWallLeft1, lastPosition2, onceTime2, kWallMinGap, kWallMaxGap, false};
}
DynamicMapGameplay3::Column DynamicMapGameplay3::Middle() {
    return {listObjectMiddle, lastPosition3, onceTime3, kMiddleMinGap, kMiddleMaxGap, true};
}

void DynamicMapGameplay3::PlaceBatch(const Column& column, const engine::Vector3* first) {
    if (column.templates.empty()) return;
    size_t index = 0;
    for (int i = 0; i < kBatchPieces; ++i) {
        const engine::Template* piece = column.templates[index];
        index = (index + 1) % column.templates.size();
        engine::Vector3 position;
        if (i == 0 && first) {
            position = *first;
        } else {
            position = column.last;
            position.y += engine::Random::Range(column.minGap, column.maxGap);
        }
        engine::Quaternion rotation =
            column.ownRotation ? piece->rootRotation : engine::Math::Identity();
        if (engine::GameObject* copy = world().Instantiate(*piece, position, rotation))
            column.last = copy->transform().position();
    }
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
    engine::Vector3 at{kGoalX, bird->transform().position().y + race->roadDistance, kGoalZ};
    world().Instantiate(*goal, at, engine::Math::Euler(90.f, -90.f, 0.f));
}

void DynamicMapGameplay3::CheckColumns(float birdDistance) {
    for (const Column& column : {Right(), Left(), Middle()}) {
        if (ExtensionDue(column.last.y - birdDistance, distanceToSpawn, column.armed))
            PlaceBatch(column, nullptr);
    }
}

void DynamicMapGameplay3::Update() {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (!IsOffline(race)) return;
    if (Bird3* bird = race->mainPlayerBird3.Get()) CheckColumns(bird->distance);
    if (Bird4* bird = race->mainPlayerBird5.Get()) CheckColumns(bird->distance);
}

}  // namespace game
