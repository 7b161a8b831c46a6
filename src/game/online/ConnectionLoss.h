// Why an online scene lost its server, in words a player understands. The room client knows the
// technical cause (and the engine log keeps it); the status line and the pause panel show these
// lines instead, so that a player can tell a server that went from one that never answered and
// knows whether trying again can help.
#pragma once

#include <string>

#include "net/ClientState.h"

namespace game {

// The player's words for a connection that ended with `cause`; empty when nothing was lost
// (no connection yet, or the player left on purpose).
std::string ConnectionLossReason(net::DisconnectCause cause);

// The reason the scene's connection was lost; empty while it lives, is being made, or was never
// made, and in a scene without a connection behaviour.
std::string ConnectionLossLine();

}  // namespace game
