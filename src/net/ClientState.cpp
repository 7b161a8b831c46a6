#include "net/ClientState.h"

namespace net {

const char* ClientStateName(ClientState state) {
    switch (state) {
        case ClientState::Disconnected:
            return "Disconnected";
        case ClientState::ConnectingToMaster:
            return "ConnectingToMaster";
        case ClientState::Authenticating:
            return "Authenticating";
        case ClientState::ConnectedToMaster:
            return "ConnectedToMaster";
        case ClientState::JoiningLobby:
            return "JoiningLobby";
        case ClientState::JoinedLobby:
            return "JoinedLobby";
        case ClientState::Joining:
            return "Joining";
        case ClientState::Joined:
            return "Joined";
        case ClientState::Disconnecting:
            return "Disconnecting";
    }
    // The switch has no default label, so a compiler that warns about unhandled enumerators can
    // point at a state added without a name. A value outside the enumerators ends up here.
    return "Unknown";
}

const char* DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None:
            return "None";
        case DisconnectCause::DisconnectByClientLogic:
            return "DisconnectByClientLogic";
        case DisconnectCause::ServerUnreachable:
            return "ServerUnreachable";
        case DisconnectCause::ConnectionLost:
            return "ConnectionLost";
        case DisconnectCause::ProtocolViolation:
            return "ProtocolViolation";
        case DisconnectCause::LimitExceeded:
            return "LimitExceeded";
        case DisconnectCause::WrongProtocolVersion:
            return "WrongProtocolVersion";
        case DisconnectCause::InvalidApplication:
            return "InvalidApplication";
        case DisconnectCause::ServerFull:
            return "ServerFull";
        case DisconnectCause::IdleTimeout:
            return "IdleTimeout";
        case DisconnectCause::ServerShutdown:
            return "ServerShutdown";
        case DisconnectCause::SpawnTimeout:
            return "SpawnTimeout";
    }
    return "Unknown";
}

}  // namespace net
