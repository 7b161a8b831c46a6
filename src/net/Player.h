// A player in the client's current room, as the client sees it at the moment of asking.
#pragma once

#include <cstdint>

namespace net {

struct Player {
    int32_t actorNumber = 0;  // given by the server when the player joined; unique in the room
    bool isLocal = false;
    bool isMasterClient = false;
};

}  // namespace net
