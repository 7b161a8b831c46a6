// Players far from the server: each reaches it through a wire on loopback that holds every
// datagram a while, as a network on the other side of the world does.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>

#include "NetTestSupport.h"

using namespace nettest;

namespace {

using Clock = std::chrono::steady_clock;

// Forwards the datagrams of one client to the server and back, each held `delay` milliseconds.
class LateWire {
  public:
    LateWire(uint16_t serverPort, int delayMs) : delay_(delayMs) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        front_ = socket(AF_INET, SOCK_DGRAM, 0);
        bind(front_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(front_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        back_ = socket(AF_INET, SOCK_DGRAM, 0);
        address.sin_port = htons(serverPort);
        connect(back_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        thread_ = std::thread([this] { Run(); });
    }
    ~LateWire() {
        stop_ = true;
        thread_.join();
        close(front_);
        close(back_);
    }
    uint16_t port() const { return port_; }

  private:
    struct Held {
        bool toServer;
        std::string bytes;
    };

    void Take(int from, bool toServer) {
        char buffer[2048];
        sockaddr_in sender{};
        socklen_t length = sizeof sender;
        ssize_t n = recvfrom(from, buffer, sizeof buffer, MSG_DONTWAIT,
                             reinterpret_cast<sockaddr*>(&sender), &length);
        if (n <= 0) return;
        if (toServer) client_ = sender;
        held_.insert({Clock::now() + delay_, {toServer, std::string(buffer, size_t(n))}});
    }

    void Run() {
        while (!stop_) {
            pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
            poll(fds, 2, 1);
            if (fds[0].revents & POLLIN) Take(front_, true);
            if (fds[1].revents & POLLIN) Take(back_, false);
            auto now = Clock::now();
            while (!held_.empty() && held_.begin()->first <= now) {
                const Held& h = held_.begin()->second;
                if (h.toServer)
                    send(back_, h.bytes.data(), h.bytes.size(), 0);
                else
                    sendto(front_, h.bytes.data(), h.bytes.size(), 0,
                           reinterpret_cast<const sockaddr*>(&client_), sizeof client_);
                held_.erase(held_.begin());
            }
        }
    }

    std::chrono::milliseconds delay_;
    int front_ = -1, back_ = -1;
    uint16_t port_ = 0;
    sockaddr_in client_{};
    std::multimap<Clock::time_point, Held> held_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

using LateWireTest = NetTest;

}  // namespace

// Players who search together meet in one room even when the one told to make it answers only
// after its hold would have run out: 160 ms each way puts its room a third of a second away.
TEST_F(LateWireTest, PlayersWhoSearchTogetherMeetWhenTheFirstIsFarAway) {
    StartServer(settings);
    LateWire wireA(server->Port(), 160), wireB(server->Port(), 160);
    peers.push_back(std::make_unique<Peer>(templates, wireA.port()));
    peers.push_back(std::make_unique<Peer>(templates, wireB.port()));
    Peer& a = *peers[0];
    Peer& b = *peers[1];
    a.Connect();
    b.Connect();
    ASSERT_TRUE(PumpUntil([&] {
        return a.recorder.Has("ConnectedToMaster") && b.recorder.Has("ConnectedToMaster");
    }));
    // Each makes the room when told that none is free; the second asks while the first is
    // being told so.
    for (Peer* peer : {&a, &b}) {
        peer->recorder.client = &peer->client;
        peer->recorder.autoLabel = "Far";
        peer->recorder.autoSize = 2;
    }
    a.JoinRandom("Far", 2);
    PumpFor(std::chrono::milliseconds(100));
    b.JoinRandom("Far", 2);
    ASSERT_TRUE(PumpUntil([&] { return a.InRoom() && b.InRoom(); }));
    PumpFor(std::chrono::milliseconds(500));
    EXPECT_EQ(a.RoomName(), b.RoomName());
    EXPECT_EQ(a.client.PlayerList().size(), 2u);

    // And the wire carries the room's streams.
    a.world.MakeCurrent();
    engine::GameObject* fromA = a.client.Instantiate("Test/Probe", {}, engine::Math::Identity());
    ASSERT_NE(fromA, nullptr);
    fromA->transform().SetPosition({3, 0, 0});
    int32_t viewId = fromA->GetComponent<net::NetworkView>()->viewId();
    ASSERT_TRUE(PumpUntil([&] {
        Probe* copy = b.ProbeOf(viewId);
        return copy && copy->received.x == 3.f;
    }));
}
