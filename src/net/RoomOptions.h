// What a room is made of when created, and what the client knows of the room it is in.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/Value.h"

namespace net {

using RoomProperties = std::map<std::string, Value>;

struct RoomOptions {
    uint8_t maxPlayers = 0;
    RoomProperties customProperties;
    // Only these keys are visible to matchmaking; the rest are for the players in the room.
    std::vector<std::string> propertiesListedInLobby;
    bool isVisible = true;
    bool isOpen = true;
};

struct RoomInfo {
    std::string name;  // given by the server
    uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    RoomProperties customProperties;
};

}  // namespace net
