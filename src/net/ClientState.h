// Where a room client stands, and why a connection ended. The names are what the game shows on
// its status line (spaced before each capital), so they stay UpperCamelCase words.
#pragma once

namespace net {

enum class ClientState {
    Disconnected,
    ConnectingToMaster,  // the transport to the server is being set up
    Authenticating,      // Hello sent, waiting for the server's welcome
    ConnectedToMaster,   // on the server, in no room
    JoiningLobby,
    JoinedLobby,
    Joining,  // a random join or a room creation is on its way
    Joined,   // in a room
    Disconnecting,
};

enum class DisconnectCause {
    None,
    DisconnectByClientLogic,  // this client asked for it
    ServerUnreachable,        // no connection could be made
    ConnectionLost,           // the server stopped answering
    ProtocolViolation,        // the server refused a message of ours (or we one of its)
    LimitExceeded,            // we went past one of the server's limits
    WrongProtocolVersion,
    InvalidApplication,  // the server does not serve our application identity
    ServerFull,
    IdleTimeout,
    ServerShutdown,
    SpawnTimeout,  // we made no object of our own in time after joining a room
};

const char* ClientStateName(ClientState state);
const char* DisconnectCauseName(DisconnectCause cause);

}  // namespace net
