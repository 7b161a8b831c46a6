/*
 * Moves two markers along a bar during an online race. The first playing frame that gets past the
 * guards binds one pair of birds for the room's game type and copies the course length; later
 * frames read each bird's distance and turn it into a marker position.
 */
#include "game/race/Progress.h"

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/online/RoomNetworkManager.h"
#include "game/race/RaceManager.h"
#include "game/types/dashing/Bird1.h"
#include "game/types/flying/Bird4.h"
#include "game/types/jumping1/Bird2.h"
#include "game/types/jumping2/Bird3.h"

namespace game {

float Progress::MarkerX(float distance) const {
    // The bar is full 2 units before roadDistance, as in RaceManager's own progress bar. From -100
    // to 100 on a course of 102, a distance of 50 gives 50 / 100 = 0.5, so x = 0.
    return minPosX + (maxPosX - minPosX) * engine::Math::Clamp01(distance / (roadDistance - 2.f));
}

template <class T>
void Progress::Bind(engine::Ref<T>& player, engine::Ref<T>& enemy) {
    // With several opponents the last one found stays bound.
    for (T* bird : world().FindObjectsOfType<T>()) {
        if (bird->isMainPlayer)
            player = bird;
        else
            enemy = bird;
    }
}

// Only x follows the bird; y is read back from the marker. Without a bird the marker stays where
// it was last put.
void Progress::Place(engine::RectTransform* marker, const Bird* bird) {
    if (!marker || !bird) return;
    x = MarkerX(bird->distance);
    y = marker->anchoredPosition().y;
    marker->SetAnchoredPosition({x, y});
}

void Progress::Update() {
    RoomNetworkManager* room = RoomNetworkManager::Instance.Get();
    RaceManager* race = RaceManager::Instance.Get();
    if (!room || !race || !race->IsOnline() || race->statusGame != RaceManager::StatusGame::Playing)
        return;
    using Type = RoomNetworkManager::TypeGameplay;
    // Leaving before the setup means nothing is bound for this type, so the Gameplay4 cases below
    // exist only to complete the switches.
    if (room->typeGameplay == Type::Gameplay4) return;
    if (onceTimeSetup) {
        switch (room->typeGameplay) {
            case Type::Gameplay1:
                Bind(birdPlayer1, birdEnemy1);
                break;
            case Type::Gameplay2:
                Bind(birdPlayer2, birdEnemy2);
                break;
            case Type::Gameplay3:
                Bind(birdPlayer3, birdEnemy3);
                break;
            case Type::Gameplay5:
                Bind(birdPlayer5, birdEnemy5);
                break;
            case Type::Gameplay4:
                break;
        }
        roadDistance = race->roadDistance;
        // Setup runs once, so birds and course length must be in place by this frame; the markers
        // first move on the next one.
        onceTimeSetup = false;
        return;
    }
    const Bird* player = nullptr;
    const Bird* enemy = nullptr;
    switch (room->typeGameplay) {
        case Type::Gameplay1:
            player = birdPlayer1.Get(), enemy = birdEnemy1.Get();
            break;
        case Type::Gameplay2:
            player = birdPlayer2.Get(), enemy = birdEnemy2.Get();
            break;
        case Type::Gameplay3:
            player = birdPlayer3.Get(), enemy = birdEnemy3.Get();
            break;
        case Type::Gameplay5:
            player = birdPlayer5.Get(), enemy = birdEnemy5.Get();
            break;
        case Type::Gameplay4:
            break;
    }
    Place(playerRect.Get(), player);
    Place(enemyRect.Get(), enemy);
}

}  // namespace game
