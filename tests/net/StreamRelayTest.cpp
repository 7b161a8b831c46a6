// The relay's thinning, on a real ENet connection over loopback: a server past its capacity sends
// a sender's updates only so far apart, and what it sheds is never a call. Every call still goes
// out, in order, and a sender that keeps to the pace loses nothing, however late it comes.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "net/EnetRuntime.h"
#include "net/server/StreamRelay.h"

namespace {

constexpr uint8_t kReliable = 0;
constexpr uint8_t kStream = 1;

struct Link {
    ENetHost* server = nullptr;
    ENetHost* client = nullptr;
    ENetPeer* toClient = nullptr;  // the server's side

    ~Link() {
        if (client) enet_host_destroy(client);
        if (server) enet_host_destroy(server);
    }

    bool Connect() {
        if (!net::EnsureEnet()) return false;
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        server = enet_host_create(&address, 1, 2, 0, 0);
        client = enet_host_create(nullptr, 1, 2, 0, 0);
        if (!server || !client) return false;
        enet_socket_get_address(server->socket, &address);
        ENetPeer* toServer = enet_host_connect(client, &address, 2, 0);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline &&
               !(toClient && toServer->state == ENET_PEER_STATE_CONNECTED)) {
            ENetEvent e;
            while (enet_host_service(server, &e, 1) > 0)
                if (e.type == ENET_EVENT_TYPE_CONNECT) toClient = e.peer;
            while (enet_host_service(client, &e, 1) > 0) {
            }
        }
        return toClient && toServer->state == ENET_PEER_STATE_CONNECTED;
    }

    // What the client got, as (channel, number) in arrival order, once `count` have come.
    std::vector<std::pair<uint8_t, int32_t>> Receive(size_t count) {
        std::vector<std::pair<uint8_t, int32_t>> got;
        enet_host_flush(server);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            ENetEvent e;
            enet_host_service(server, &e, 0);
            while (enet_host_service(client, &e, 1) > 0)
                if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    int32_t n = 0;
                    std::memcpy(&n, e.packet->data, sizeof n);
                    got.emplace_back(e.channelID, n);
                    enet_packet_destroy(e.packet);
                }
        }
        return got;
    }
};

ENetPacket* Numbered(int32_t n, bool reliable) {
    return enet_packet_create(&n, sizeof n, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
}

// A relay whose one watcher is the client end of a real link; rounds are due 4 ms after they open.
class StreamRelayTest : public ::testing::Test {
  protected:
    static constexpr uint32_t kWatcher = 1;

    void SetUp() override { ASSERT_TRUE(link.Connect()); }

    Link link;
    net::StreamRelay relay{0.004, kStream, kReliable, [this](uint32_t session) {
                               return session == kWatcher ? link.toClient : nullptr;
                           }};
    const std::vector<uint32_t> watcher = {kWatcher};
};

TEST_F(StreamRelayTest,
       PastCapacityOnlyUpdatesTooSoonAfterTheSendersLastAreShedAndEveryCallGoesOut) {
    constexpr uint64_t kRoom = 7;
    constexpr int kRounds = 9;
    // Two senders in a room of three (the watcher sends nothing): each round holds both
    // senders' updates and the call one of them made between them, and goes out when due.
    // The second sender may come `late`, after the round went out, in a round of its own.
    auto playRound = [&](int r, double at, double late = 0) {
        relay.Hold(kRoom, 2, 1, 3, Numbered(100 * r + 2, false), watcher, at, false);
        EXPECT_TRUE(relay.HoldIfOpen(kRoom, Numbered(r, true), watcher));
        if (late > 0) relay.ReleaseDue(at + late / 2);
        relay.Hold(kRoom, 3, 1, 3, Numbered(100 * r + 3, false), watcher, at + late, false);
        relay.ReleaseDue(at + 1.0);
    };

    // Rounds 40 ms apart, a round's streams to go out at most every 100 ms: one round in three.
    relay.KeepStreamsApart(0.1);
    for (int r = 0; r < kRounds; ++r) playRound(r, 0.04 * r);
    EXPECT_EQ(relay.Shed(), uint64_t(2 * (kRounds - kRounds / 3)));
    // Players who send as seldom as asked lose nothing, even one whose update comes after the
    // rest of its room's round went out.
    playRound(kRounds, 1.0, 0.03);
    playRound(kRounds + 1, 1.2, 0.03);
    // Back within capacity: every round sends its streams again.
    relay.KeepStreamsApart(0);
    playRound(kRounds + 2, 2.0);
    playRound(kRounds + 3, 2.04);
    EXPECT_EQ(relay.Shed(), uint64_t(2 * (kRounds - kRounds / 3)));

    std::vector<std::pair<uint8_t, int32_t>> got = link.Receive(kRounds + 4 + 2 * (3 + 4));
    std::vector<int32_t> calls, streams;
    for (auto [channel, n] : got) (channel == kReliable ? calls : streams).push_back(n);
    std::vector<int32_t> everyCall;
    for (int r = 0; r < kRounds + 4; ++r) everyCall.push_back(r);
    EXPECT_EQ(calls, everyCall);
    EXPECT_EQ(streams, (std::vector<int32_t>{2, 3, 302, 303, 602, 603, 902, 903, 1002, 1003, 1102,
                                             1103, 1202, 1203}));
}

// A server behind its backlog reads several updates of one sender into the same round: past
// capacity too, the newest of them goes out in place of the first, not neither.
TEST_F(StreamRelayTest, PastCapacityANewerUpdateInTheSameRoundStillReplacesTheOlder) {
    relay.KeepStreamsApart(0.1);
    relay.Hold(7, 2, 1, 3, Numbered(1, false), watcher, 5.0, true);
    relay.Hold(7, 2, 1, 3, Numbered(2, false), watcher, 5.01, true);
    relay.Hold(7, 3, 1, 3, Numbered(3, false), watcher, 5.01, true);
    relay.ReleaseDue(6.0);
    std::vector<std::pair<uint8_t, int32_t>> got = link.Receive(2);
    std::vector<int32_t> streams;
    for (auto [channel, n] : got) streams.push_back(n);
    EXPECT_EQ(streams, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(relay.Shed(), 1u);
}

}  // namespace
