// What every race scene starts with: the run-long singletons, the sun, and the "GameManager"
// object with the race manager of the game type, configured for its race offline or online. An
// online race waits in Nothing while it connects; an offline one starts as the scene decides.
#pragma once

#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "game/content/RunLongObjects.h"
#include "game/race/RaceManager.h"
#include "game/types/GameTypes.h"

namespace game::content {

template <class Manager>
Manager* BuildRaceManager(engine::World& world, GameType type, bool online,
                          engine::Vector3 sunEuler) {
    AddRunLongObjects(world);

    engine::GameObject* sun = world.CreateObject("Sun");
    sun->transform().SetEulerAngles(sunEuler);
    sun->AddComponent<engine::Light>();

    auto* race = world.CreateObject("GameManager")->AddComponent<Manager>();
    race->setup = GameTypes::Setup(type);
    race->statusNetwork =
        online ? RaceManager::StatusNetwork::Online : RaceManager::StatusNetwork::Offline;
    if (online) race->statusGame = RaceManager::StatusGame::Nothing;
    return race;
}

}  // namespace game::content
