// The connection as the game sees it: states, ping, and why a connection ended; and the
// aviora-server program itself.
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "NetTestSupport.h"

using namespace nettest;

namespace {
using ConnectionTest = NetTest;
}

TEST_F(ConnectionTest, StatesRunFromConnectingToConnectedAndBackWithTheCauseReported) {
    Peer& p = AddPeer();
    EXPECT_STREQ(p.client.StateName(), "Disconnected");
    p.Connect();
    EXPECT_TRUE(p.client.IsConnected());  // true from the moment the attempt is made
    EXPECT_STREQ(p.client.StateName(), "ConnectingToMaster");
    EXPECT_FALSE(p.client.ConnectUsingSettings());  // one attempt at a time
    ASSERT_TRUE(PumpUntil([&] { return p.recorder.Has("ConnectedToMaster"); }));
    EXPECT_STREQ(p.client.StateName(), "ConnectedToMaster");
    EXPECT_EQ(p.client.CurrentRegion(), "local");

    p.client.Disconnect();
    EXPECT_STREQ(p.client.StateName(), "Disconnecting");
    ASSERT_TRUE(PumpUntil([&] { return !p.client.IsConnected(); }));
    EXPECT_EQ(p.recorder.lines.back(), "Disconnected:DisconnectByClientLogic");
    EXPECT_EQ(p.client.LastDisconnectCause(), net::DisconnectCause::DisconnectByClientLogic);
}

TEST_F(ConnectionTest, PingIsMeasured) {
    Peer& p = AddPeer();
    p.Connect();
    EXPECT_EQ(p.client.Ping(), 0);
    ASSERT_TRUE(PumpUntil([&] { return p.client.Ping() > 0; }));
}

TEST_F(ConnectionTest, AServerThatStopsOrIsNotThereIsReportedAsSuch) {
    Peer& p = AddPeer();
    p.AutoJoin("X", 2);
    ASSERT_TRUE(PumpUntil([&] { return p.InRoom(); }));
    uint16_t port = server->Port();
    server->Stop();
    ASSERT_TRUE(PumpUntil([&] { return !p.client.IsConnected(); }));
    EXPECT_EQ(p.recorder.cause, net::DisconnectCause::ServerShutdown);
    EXPECT_FALSE(p.InRoom());

    // Nobody listens on that port now.
    net::ClientSettings s = p.client.settings();
    s.serverPort = port;
    p.client.SetSettings(s);
    p.Connect();
    ASSERT_TRUE(PumpUntil([&] { return !p.client.IsConnected(); }));
    EXPECT_EQ(p.recorder.cause, net::DisconnectCause::ServerUnreachable);
}

#ifdef AVIORA_SERVER_BINARY
TEST_F(ConnectionTest, TheServerProgramServesAndSaysGoodbyeOnSigterm) {
    ServerProcess server = SpawnServer({"--region", "test-east"});
    ASSERT_GT(server.port, 0) << "the server never said where it listens";

    peers.push_back(std::make_unique<Peer>(templates, uint16_t(server.port)));
    Peer& p = *peers.back();
    p.AutoJoin("Y", 2);
    ASSERT_TRUE(PumpUntil([&] { return p.InRoom(); }));
    EXPECT_EQ(p.client.CurrentRegion(), "test-east");

    kill(server.pid, SIGTERM);
    ASSERT_TRUE(PumpUntil([&] { return !p.client.IsConnected(); }));
    EXPECT_EQ(p.recorder.cause, net::DisconnectCause::ServerShutdown);
    int status = 0;
    waitpid(server.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string rest;
    char line[512];
    while (fgets(line, sizeof line, server.log)) rest += line;
    fclose(server.log);
    EXPECT_NE(rest.find("stopped"), std::string::npos) << rest;
}

// The player's status line must not show a race going on for long after its server died.
TEST_F(ConnectionTest, AServerThatDiesWithoutAWordIsNoticedWithinThreeSeconds) {
    ServerProcess server = SpawnServer({"--region", "test-east"});
    ASSERT_GT(server.port, 0);
    peers.push_back(std::make_unique<Peer>(templates, uint16_t(server.port)));
    Peer& p = *peers.back();
    p.AutoJoin("Z", 2);
    ASSERT_TRUE(PumpUntil([&] { return p.InRoom() && p.client.Ping() > 0; }));

    kill(server.pid, SIGKILL);
    waitpid(server.pid, nullptr, 0);
    fclose(server.log);
    auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil([&] { return !p.client.IsConnected(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::seconds(3));
    EXPECT_EQ(p.recorder.cause, net::DisconnectCause::ConnectionLost);
    EXPECT_STREQ(p.client.StateName(), "Disconnected");
}
#endif
