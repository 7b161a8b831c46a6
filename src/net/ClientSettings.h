// How a room client reaches its server. The defaults meet a server on this machine; a build or a
// run sets its own through the run settings (engine/app/Settings.h):
//   net.server          HOST or HOST:PORT
//   net.applicationId   the application identity the server admits
//   net.region          the region asked for (shown in log lines)
//   net.localServer     "auto" (the default): with a server on this machine's loopback address
//                       and nothing there yet, the game starts one inside itself
//                       (LocalRoomServer.h); "off": only ever connect
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/CallRules.h"
#include "net/Protocol.h"

namespace net {

struct ClientSettings {
    std::string serverHost = "127.0.0.1";
    uint16_t serverPort = protocol::kDefaultPort;
    std::string applicationId = "aviora";
    std::string region = "local";
    // Start a room server in this process when none is there yet (LocalRoomServer.h). Off unless
    // the run settings leave it on, so a client that names its server only ever connects.
    bool startLocalServer = false;
    // What the game lets its peers send, and how many objects one player may have in the room:
    // calls and objects beyond them are refused here whatever the server lets through, and the
    // server started here enforces the same. Empty and 0: no rules of the client's own.
    CallRules callRules;
    size_t maxObjectsPerPlayer = 0;

    // The defaults above overridden by whatever the run settings say; a malformed server
    // address is logged and the default kept.
    static ClientSettings FromRunSettings();
};

}  // namespace net
