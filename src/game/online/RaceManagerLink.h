// How the online behaviours reach the scene's race managers: through the managers' Instance
// slots, and only when that instance belongs to the world that is running (several worlds share
// one process in tests and tools). Kept in one place so every online behaviour finds "the race
// manager of the scene" the same way, whichever managers a scene carries.
#pragma once

#include <string>

namespace game {

// Writes the status line of each race manager of the scene.
void SetRaceStatusNetworkText(const std::string& text);
// The client is in a room: each race manager of the scene shows its searching panel and
// waits for players.
void StartSearchingForPlayer();

}  // namespace game
