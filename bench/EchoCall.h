// The call the tools time through the game ("Echo", bounced between two birds) is theirs, not
// the game's: each client taking part adds it to the game's call rules, from the bird's owner
// like the game's own bird calls, or its client would refuse to send or take it.
#pragma once

#include <iterator>
#include <vector>

#include "game/online/RoomCalls.h"
#include "net/RoomClient.h"

namespace bench {

inline void AllowEchoCall(net::RoomClient& client) {
    std::vector<net::CallRule> rules(std::begin(game::kRoomCalls), std::end(game::kRoomCalls));
    rules.push_back({"Echo", net::CallSender::Owner});
    net::ClientSettings settings = client.settings();
    settings.callRules = net::CallRules(rules);
    client.SetSettings(settings);
}

}  // namespace bench
