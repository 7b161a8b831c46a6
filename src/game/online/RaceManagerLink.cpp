#include "game/online/RaceManagerLink.h"

#include "engine/core/World.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/race/GameManagerGameplay2.h"
#include "game/race/RaceActions.h"

namespace game {

namespace {

template <class Manager>
Manager* OfThisScene() {
    Manager* manager = Manager::Instance.Get();
    return manager && &manager->world() == &engine::World::Current() ? manager : nullptr;
}

template <class F>
void ForEachRaceManager(F f) {
    if (auto* manager = OfThisScene<GameManagerGameplay1>()) f(*manager);
    if (auto* manager = OfThisScene<GameManagerGameplay2>()) f(*manager);
}

}  // namespace

void SetRaceStatusNetworkText(const std::string& text) {
    ForEachRaceManager([&](auto& manager) { SetText(manager.statusNetworkText, text); });
}

void StartSearchingForPlayer() {
    ForEachRaceManager([](auto& manager) {
        Show(manager.timeSearchingForPlayer, true);
        manager.statusGame = std::decay_t<decltype(manager)>::StatusGame::SearchingForPlayer;
    });
}

}  // namespace game
