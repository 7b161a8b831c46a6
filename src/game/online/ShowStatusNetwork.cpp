#include "game/online/ShowStatusNetwork.h"

#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "game/online/ConnectionLoss.h"
#include "game/online/RaceManagerLink.h"
#include "game/race/RaceActions.h"
#include "game/race/RaceFormats.h"
#include "net/RoomClient.h"

namespace game {

std::string ShowStatusNetwork::SpacedStateName(const std::string& name) {
    std::string spaced;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') spaced += ' ';
        spaced += c;
    }
    return spaced;
}

void ShowStatusNetwork::Update() {
    net::RoomClient& client = net::RoomClient::Of(world());
    // A connection that failed or dropped says why, and the dots stop: nothing is on its way.
    std::string line = ConnectionLossLine();
    if (line.empty())
        line = SpacedStateName(client.StateName()) +
               ConnectingDots(engine::Time::timeSinceLevelLoad());
    SetRaceStatusNetworkText(line);
    SetText(statusNetworkText, line);
    if (client.InRoom()) {
        SetEnabled(false);
        StartSearchingForPlayer();
    }
}

}  // namespace game
