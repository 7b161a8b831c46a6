// Stream relaying through the relay tick: updates held together and sent in one go must still
// reach every other member in the order their sender sent them, ending with the latest one.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "NetTestSupport.h"
#include "net/ClientSession.h"
#include "net/ViewIds.h"

namespace nettest {
namespace {

using namespace net::protocol;

// A bare session that records what the server sent it.
struct Bot {
    net::ClientSession session;
    int32_t actor = 0;
    std::vector<ServerMessage> received;

    void Poll() {
        std::vector<net::ClientSession::Event> events;
        session.Poll(events);
        for (auto& e : events)
            if (e.kind == net::ClientSession::Event::Kind::Connected)
                session.Send(Hello{kVersion, "aviora", "1.7", "local"});
            else if (e.kind == net::ClientSession::Event::Kind::Message) {
                if (auto* joined = std::get_if<RoomJoined>(&e.message)) actor = joined->localActor;
                received.push_back(std::move(e.message));
            }
        session.Flush();
    }
    template <class M>
    int Count() const {
        int n = 0;
        for (const ServerMessage& m : received) n += std::holds_alternative<M>(m);
        return n;
    }
    // The sequence numbers streamed for `viewId`, in arrival order.
    std::vector<int32_t> StreamedFor(int32_t viewId) const {
        std::vector<int32_t> seen;
        for (const ServerMessage& m : received)
            if (auto* s = std::get_if<StreamReceived>(&m))
                for (const StreamEntry& e : s->entries)
                    if (e.viewId == viewId) seen.push_back(std::get<int32_t>(e.values[0]));
        return seen;
    }
};

class RelayTest : public NetTest {
  protected:
    bool PumpBotsUntil(std::vector<Bot*> bots, const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            for (Bot* b : bots) b->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST_F(RelayTest, HeldStreamsKeepEachSendersOrderAndEndWithTheLatest) {
    // A long tick so that everything below is certainly held and released together.
    settings.streamRelayTickSeconds = 0.05;
    StartServer(settings);
    Bot a, b, c;
    for (Bot* bot : {&a, &b, &c}) ASSERT_TRUE(bot->session.Connect("127.0.0.1", server->Port()));
    ASSERT_TRUE(PumpBotsUntil({&a}, [&] { return a.Count<Welcome>() == 1; }));
    a.session.Send(CreateRoom{3, Label("relay"), {"relay"}, true, true});
    ASSERT_TRUE(PumpBotsUntil({&a, &b, &c}, [&] {
        return a.actor != 0 && b.Count<Welcome>() == 1 && c.Count<Welcome>() == 1;
    }));
    for (Bot* bot : {&b, &c}) bot->session.Send(JoinRandomRoom{Label("relay"), 3});
    ASSERT_TRUE(PumpBotsUntil({&a, &b, &c}, [&] { return b.actor != 0 && c.actor != 0; }));
    int32_t viewA = net::ViewIds::FirstIdOfActor(a.actor);
    int32_t viewB = net::ViewIds::FirstIdOfActor(b.actor);
    a.session.Send(Instantiate{"Test/Probe", {}, {1.f, 0.f, 0.f, 0.f}, false, {viewA}});
    b.session.Send(Instantiate{"Test/Probe", {}, {1.f, 0.f, 0.f, 0.f}, false, {viewB}});
    ASSERT_TRUE(PumpBotsUntil({&a, &b, &c}, [&] { return c.Count<ObjectCreated>() == 2; }));

    // Two senders interleaved within one tick.
    constexpr int32_t kUpdates = 20;
    for (int32_t seq = 1; seq <= kUpdates; ++seq) {
        a.session.Send(SendStream{{{viewA, {seq}}}});
        b.session.Send(SendStream{{{viewB, {seq}}}});
        a.session.Flush();
        b.session.Flush();
    }
    ASSERT_TRUE(PumpBotsUntil({&a, &b, &c}, [&] {
        return !c.StreamedFor(viewA).empty() && c.StreamedFor(viewA).back() == kUpdates &&
               !c.StreamedFor(viewB).empty() && c.StreamedFor(viewB).back() == kUpdates &&
               !b.StreamedFor(viewA).empty() && b.StreamedFor(viewA).back() == kUpdates;
    }));
    for (const auto& seen : {c.StreamedFor(viewA), c.StreamedFor(viewB), b.StreamedFor(viewA)})
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()) &&
                    std::adjacent_find(seen.begin(), seen.end()) == seen.end())
            << "one sender's updates arrived out of order";
    // Nobody hears its own stream back.
    EXPECT_TRUE(a.StreamedFor(viewA).empty());
    EXPECT_TRUE(b.StreamedFor(viewB).empty());
}

}  // namespace
}  // namespace nettest
