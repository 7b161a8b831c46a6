// The room server a game starts inside itself, so that two copies of the game on one machine
// meet without anyone setting up a server first. It is the ordinary server library, serving on a
// thread of its own on the loopback port the client was going to use, until the process ends.
//
// The port itself says whether a server is already there: a room server keeps its UDP port bound
// for as long as it runs, so a port nobody holds has nothing that could answer, and a held one
// belongs to the server of another copy of the game (or an aviora-server), which the client then
// simply connects to. Whatever holds a port but is no room server shows up as a failed connection.
#pragma once

#include <functional>
#include <memory>

#include "net/ClientSettings.h"
#include "net/server/Lobby.h"

namespace net {

// The lobby a server started here keeps, given the address it serves; by default (and when
// this returns null) its own in memory. The game sets it so that its rooms fill up with bots.
using LocalLobbyMaker = std::function<std::unique_ptr<Lobby>(const std::string& address)>;
void SetLocalServerLobby(LocalLobbyMaker maker);

// Before a client with `startLocalServer` connects: starts a server on its port unless this
// process already runs one there or the port is held by someone else. False (logged) only when
// a server was due and could not be started.
bool EnsureLocalRoomServer(const ClientSettings& settings);

}  // namespace net
