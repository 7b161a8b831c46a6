#include "game/online/ConnectionLoss.h"

#include "game/online/ConnectAndJoinRandomRoom.h"

namespace game {

std::string ConnectionLossReason(net::DisconnectCause cause) {
    using Cause = net::DisconnectCause;
    // A switch, not a lookup: a cause the client library gains later does not compile until it
    // has its words here.
    switch (cause) {
        case Cause::None:
        case Cause::DisconnectByClientLogic:
            return "";
        case Cause::ServerShutdown:
            return "THE SERVER STOPPED";
        // Never reached, or gone silent: from here the two look the same.
        case Cause::ServerUnreachable:
        case Cause::ConnectionLost:
            return "NO ANSWER FROM THE SERVER";
        case Cause::ServerFull:
            return "THE SERVER IS FULL";
        case Cause::WrongProtocolVersion:
            return "THE SERVER RUNS ANOTHER VERSION";
        case Cause::InvalidApplication:
            return "THE SERVER DOES NOT HOST AVIORA";
        case Cause::ProtocolViolation:
            return "THE SERVER REFUSED OUR MESSAGES";
        case Cause::LimitExceeded:
            return "TOO MUCH TRAFFIC FOR THE SERVER";
        case Cause::IdleTimeout:
            return "SENT AWAY FOR BEING IDLE";
        case Cause::SpawnTimeout:
            return "THE ROOM GAVE UP WAITING FOR US";
    }
    return "THE CONNECTION WAS LOST";
}

std::string ConnectionLossLine() {
    ConnectAndJoinRandomRoom* connection = ConnectAndJoinRandomRoom::Instance.Get();
    return connection ? ConnectionLossReason(connection->lostCause) : "";
}

}  // namespace game
