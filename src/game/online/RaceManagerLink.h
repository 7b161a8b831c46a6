// How the connection's status display hands the race over: the scene's race manager (either
// class) is reached through its Instance slot, which is the running world's own.
#pragma once

#include <string>

namespace game {

// Writes the race manager's status line.
void SetRaceStatusNetworkText(const std::string& text);
// The client is in a room: the race manager shows its searching panel and waits for players.
void StartSearchingForPlayer();

}  // namespace game
