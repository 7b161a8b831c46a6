/*
 * Passes connection progress to the running race manager, looked up afresh on each call; when
 * there is none, both functions do nothing, so callers need no check.
 */
#include "game/online/RaceManagerLink.h"

#include "engine/core/World.h"
#include "game/race/RaceActions.h"
#include "game/race/RaceManager.h"

namespace game {

void SetRaceStatusNetworkText(const std::string& text) {
    if (RaceManager* race = RaceManager::Instance.Get()) SetText(race->statusNetworkText, text);
}

void StartSearchingForPlayer() {
    RaceManager* race = RaceManager::Instance.Get();
    if (!race) return;
    Show(race->timeSearchingForPlayer, true);
    race->statusGame = RaceManager::StatusGame::SearchingForPlayer;
}

}  // namespace game
