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
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], STDERR_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execl(AVIORA_SERVER_BINARY, AVIORA_SERVER_BINARY, "--port", "0", "--region", "test-east",
              "--app-id", "aviora", nullptr);
        _exit(127);
    }
    close(out[1]);
    FILE* log = fdopen(out[0], "r");
    char line[512];
    int port = 0;
    std::regex listening("listening on 127\\.0\\.0\\.1:(\\d+)");
    while (port == 0 && fgets(line, sizeof line, log)) {
        std::cmatch match;
        if (std::regex_search(line, match, listening)) port = std::stoi(match[1]);
    }
    ASSERT_GT(port, 0) << "the server never said where it listens";

    peers.push_back(std::make_unique<Peer>(templates, uint16_t(port)));
    Peer& p = *peers.back();
    p.AutoJoin("Y", 2);
    ASSERT_TRUE(PumpUntil([&] { return p.InRoom(); }));
    EXPECT_EQ(p.client.CurrentRegion(), "test-east");

    kill(pid, SIGTERM);
    ASSERT_TRUE(PumpUntil([&] { return !p.client.IsConnected(); }));
    EXPECT_EQ(p.recorder.cause, net::DisconnectCause::ServerShutdown);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string rest;
    while (fgets(line, sizeof line, log)) rest += line;
    fclose(log);
    EXPECT_NE(rest.find("stopped"), std::string::npos) << rest;
}
#endif
