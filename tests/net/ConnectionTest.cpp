// The connection as the game sees it: states, ping, and why a connection ended; and the
// aviora-server program itself.
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <regex>

#include "NetTestSupport.h"
#include "net/ClientSession.h"
#include "net/EnetRuntime.h"

using namespace nettest;

namespace {
using ConnectionTest = NetTest;

// A server's ENet host that hears nothing while `deaf` is set.
bool deaf = false;
int DeafIntercept(ENetHost*, ENetEvent*) {
    return deaf ? 1 : 0;
}

// Bandwidth commands in the datagrams a client's host receives (the transport's own, which
// never reach the caller).
int bandwidthCommands = 0;
int CountBandwidthCommands(ENetHost* host, ENetEvent*) {
    const uint8_t* data = host->receivedData;
    size_t length = host->receivedDataLength;
    if (length < sizeof(ENetProtocolHeader)) return 0;
    auto* header = reinterpret_cast<const ENetProtocolHeader*>(data);
    size_t offset = ENET_NET_TO_HOST_16(header->peerID) & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME
                        ? sizeof(ENetProtocolHeader)
                        : offsetof(ENetProtocolHeader, sentTime);
    while (offset + sizeof(ENetProtocolCommandHeader) <= length) {
        auto* command = reinterpret_cast<const ENetProtocol*>(data + offset);
        size_t size = enet_protocol_command_size(command->header.command);
        if (size == 0 || offset + size > length) break;
        offset += size;
        switch (command->header.command & ENET_PROTOCOL_COMMAND_MASK) {
            case ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT:
                ++bandwidthCommands;
                break;
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                offset += ENET_NET_TO_HOST_16(command->sendReliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                offset += ENET_NET_TO_HOST_16(command->sendUnreliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                offset += ENET_NET_TO_HOST_16(command->sendUnsequenced.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
                offset += ENET_NET_TO_HOST_16(command->sendFragment.dataLength);
                break;
        }
    }
    return 0;
}
}  // namespace

// ENet tells every peer of a host its bandwidth limits again, once a second after any
// connection, with a reliable command each: for a server of thousands of players, who come all
// the time, a burst of thousands of datagrams and as many acknowledgements every second. The
// server limits no bandwidth, so its players hear of it once, when they connect.
TEST_F(ConnectionTest, PlayersComingDoNotMakeTheServerTellEveryoneItsBandwidthAgain) {
    StartServer(settings);
    ENetHost* watcher = enet_host_create(nullptr, 1, net::protocol::kChannelCount, 0, 0);
    ASSERT_NE(watcher, nullptr);
    watcher->intercept = &CountBandwidthCommands;
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = server->Port();
    ENetPeer* peer = enet_host_connect(watcher, &address, net::protocol::kChannelCount, 0);
    ENetEvent event;
    auto service = [&] {
        while (enet_host_service(watcher, &event, 0) > 0)
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    };
    ASSERT_TRUE(PumpUntil([&] {
        service();
        return peer->state == ENET_PEER_STATE_CONNECTED;
    }));
    bandwidthCommands = 0;
    // Others come, one every tenth of a second, for two seconds.
    for (int i = 0; i < 20; ++i) {
        AddRaw();
        for (int k = 0; k < 10; ++k) {
            service();
            PumpFor(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(std::all_of(raws.begin(), raws.end(), [](auto& r) { return r->connected(); }));
    EXPECT_EQ(bandwidthCommands, 0);
    enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(watcher);
}

// A server past its capacity loses much of what its clients send, and of what it answers,
// while its loop still runs: it streams to a client it hears nothing from, or it hears the client
// and answers nothing but the transport's acknowledgements. Either way the client must stay for
// longer than its 2.5 s of silence, and the call it makes meanwhile arrives: only a server from
// which nothing at all comes is taken for gone.
struct LossyServerCase {
    const char* name;
    bool deaf;     // the server hears nothing from the client for a while
    bool streams;  // meanwhile it keeps streaming to it
};

class LossyServerTest : public ::testing::TestWithParam<LossyServerCase> {};

TEST_P(LossyServerTest, AServerWhoseLoopRunsKeepsItsClientAndGetsItsCall) {
    using namespace net::protocol;
    const LossyServerCase& c = GetParam();
    ASSERT_TRUE(net::EnsureEnet());
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    ENetHost* server = enet_host_create(&address, 4, kChannelCount, 0, 0);
    ASSERT_NE(server, nullptr);
    server->intercept = &DeafIntercept;
    enet_socket_get_address(server->socket, &address);

    net::ClientSession client;
    ASSERT_TRUE(client.Connect("127.0.0.1", address.port));
    ENetPeer* peer = nullptr;
    bool welcomed = false, lost = false, callArrived = false;
    auto send = [&](const ServerMessage& m) {
        net::Bytes bytes = net::Encode(m);
        Channel channel = ChannelOf(m);
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(),
                               channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (enet_peer_send(peer, uint8_t(channel), packet) != 0) enet_packet_destroy(packet);
    };
    using Clock = std::chrono::steady_clock;
    constexpr auto kQuiet = std::chrono::milliseconds(3000);
    auto start = Clock::now();
    Clock::time_point quietFrom{}, nextStream{};
    bool called = false, quietOver = false;
    std::vector<net::ClientSession::Event> events;
    while (!(callArrived && quietOver) && !lost &&
           Clock::now() - start < std::chrono::seconds(10)) {
        ENetEvent e;
        while (enet_host_service(server, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) {
                peer = e.peer;
                enet_peer_timeout(peer, 0, 10000, 10000);
            } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                ClientMessage m;
                std::string error;
                if (net::Decode({e.packet->data, e.packet->dataLength},
                                net::ServerLimits{}.ForDecoding(), m, error)) {
                    if (std::holds_alternative<Hello>(m)) send(Welcome{"local"});
                    if (auto* call = std::get_if<CallRpc>(&m); call && call->method == "Mark")
                        callArrived = true;
                }
                enet_packet_destroy(e.packet);
            }
        }
        auto now = Clock::now();
        if (welcomed && quietFrom == Clock::time_point{}) quietFrom = now;
        bool quiet = welcomed && now - quietFrom < kQuiet;
        quietOver = welcomed && !quiet;
        deaf = quiet && c.deaf;
        if (welcomed && (!quiet || c.streams) && now >= nextStream) {
            send(StreamReceived{2, {{1001, {int32_t(1)}}}});
            nextStream = now + std::chrono::milliseconds(40);
        }
        enet_host_flush(server);

        events.clear();
        client.Poll(events);
        for (const auto& event : events) {
            if (event.kind == net::ClientSession::Event::Kind::Connected)
                client.Send(Hello{kVersion, "aviora", "1.0", "local"});
            if (event.kind == net::ClientSession::Event::Kind::Disconnected) lost = true;
            if (event.kind == net::ClientSession::Event::Kind::Message &&
                std::holds_alternative<Welcome>(event.message))
                welcomed = true;
        }
        // Made in the quiet: it arrives only over a connection that outlives it.
        if (quiet && !called && now - quietFrom > std::chrono::milliseconds(200)) {
            client.Send(CallRpc{1001, "Mark", {int32_t(7)}, false});
            called = true;
        }
        client.Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    deaf = false;
    enet_host_destroy(server);
    ASSERT_TRUE(welcomed);
    EXPECT_FALSE(lost) << "the client gave up on a server whose loop was running";
    EXPECT_TRUE(callArrived) << "the call made in the quiet never arrived";
}

INSTANTIATE_TEST_SUITE_P(ClientSession, LossyServerTest,
                         ::testing::Values(LossyServerCase{"hearsNothingButStreams", true, true},
                                           LossyServerCase{"hearsButAnswersNothing", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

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
