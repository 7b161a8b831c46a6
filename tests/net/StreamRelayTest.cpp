// The relay's thinning, on a real ENet connection over loopback: a server past its capacity sends
// the streams of only one round in so many, and what it sheds is never a call. Every call of a
// thinned round still goes out, in order, and the kept rounds carry their streams whole.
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

TEST(StreamRelayTest, AThinnedRoundShedsOnlyItsStreamsAndEveryCallGoesOutInOrder) {
    Link link;
    ASSERT_TRUE(link.Connect());
    constexpr uint32_t kWatcher = 1;
    net::StreamRelay relay(0.004, kStream, kReliable, [&](uint32_t session) {
        return session == kWatcher ? link.toClient : nullptr;
    });
    const std::vector<uint32_t> watcher = {kWatcher};
    constexpr uint64_t kRoom = 7;
    constexpr int kRounds = 9;
    // Two senders in a room of three (the watcher sends nothing): each round holds both
    // senders' updates and the call one of them made between them, and goes out when due.
    auto playRound = [&](int r, double at) {
        relay.Hold(kRoom, 2, 1, 3, Numbered(100 * r + 2, false), watcher, at, false);
        EXPECT_TRUE(relay.HoldIfOpen(kRoom, Numbered(r, true), watcher));
        relay.Hold(kRoom, 3, 1, 3, Numbered(100 * r + 3, false), watcher, at, false);
        relay.ReleaseDue(at + 1.0);
    };

    relay.KeepOneRoundIn(3);
    for (int r = 0; r < kRounds; ++r) playRound(r, r);
    EXPECT_EQ(relay.Shed(), uint64_t(2 * (kRounds - kRounds / 3)));

    // Back within capacity: every round sends its streams again.
    relay.KeepOneRoundIn(1);
    for (int r = kRounds; r < kRounds + 2; ++r) playRound(r, r);

    std::vector<std::pair<uint8_t, int32_t>> got = link.Receive(kRounds + 2 + 2 * (3 + 2));
    std::vector<int32_t> calls, streams;
    for (auto [channel, n] : got) (channel == kReliable ? calls : streams).push_back(n);
    std::vector<int32_t> everyCall;
    for (int r = 0; r < kRounds + 2; ++r) everyCall.push_back(r);
    EXPECT_EQ(calls, everyCall);
    EXPECT_EQ(streams, (std::vector<int32_t>{2, 3, 302, 303, 602, 603, 902, 903, 1002, 1003}));
}

}  // namespace
