// Where a run's client connects, and when the game may start a server of its own there: only
// for an address on this machine's loopback, and never once the player named a server.
#include <gtest/gtest.h>

#include "engine/app/Log.h"
#include "engine/app/Settings.h"
#include "net/ClientSettings.h"

namespace {

struct Case {
    const char* server;  // net.server; empty: not set
    const char* localServer;
    const char* host;
    uint16_t port;
    bool startLocalServer;
};

}  // namespace

TEST(ClientSettings, TheLoopbackDefaultMayStartALocalServerANamedOneNever) {
    engine::SetConsoleLogging(false);
    const uint16_t standard = net::protocol::kDefaultPort;
    for (const Case& c : {
             Case{"", "", "127.0.0.1", standard, true},
             Case{"127.0.0.1:4000", "", "127.0.0.1", 4000, true},
             Case{"localhost:4001", "", "localhost", 4001, true},
             Case{"127.0.0.1", "", "127.0.0.1", standard, true},
             Case{"192.168.1.20:4000", "", "192.168.1.20", 4000, false},
             Case{"rooms.example.org:4000", "", "rooms.example.org", 4000, false},
             Case{"127.0.0.1:4000", "off", "127.0.0.1", 4000, false},
             Case{"", "off", "127.0.0.1", standard, false},
             // A malformed address keeps the default, and with it the local server.
             Case{"127.0.0.1:port", "", "127.0.0.1", standard, true},
         }) {
        SCOPED_TRACE(std::string(c.server) + " / " + c.localServer);
        engine::Settings::Clear();
        if (*c.server) engine::Settings::Set("net.server", c.server);
        if (*c.localServer) engine::Settings::Set("net.localServer", c.localServer);
        net::ClientSettings s = net::ClientSettings::FromRunSettings();
        EXPECT_EQ(s.serverHost, c.host);
        EXPECT_EQ(s.serverPort, c.port);
        EXPECT_EQ(s.startLocalServer, c.startLocalServer);
    }
    engine::Settings::Clear();
    // Settings made by hand (tools, tests) only ever connect.
    EXPECT_FALSE(net::ClientSettings{}.startLocalServer);
}
