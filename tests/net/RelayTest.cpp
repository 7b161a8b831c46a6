// Stream relaying in rounds: a room's updates are held until every player has sent or the relay
// tick has passed, and sent in one go they must still reach every other member in the order
// their sender sent them, ending with the latest one. The room's players are told one stream
// phase and read one server clock, so they can send together.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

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
    // Pumps for a while when the point is that nothing arrives.
    void PumpFor(std::vector<Bot*> bots, std::chrono::milliseconds span) {
        auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) {
            for (Bot* b : bots) b->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // a creates a room of three labelled `label`, b and c join it, and a and b (and c too when
    // `cToo`) each create an object; returns once everyone has seen the others' objects.
    void MakeRoom(Bot& a, Bot& b, Bot& c, const std::string& label, bool cToo = false,
                  uint16_t port = 0) {
        for (Bot* bot : {&a, &b, &c})
            ASSERT_TRUE(bot->session.Connect("127.0.0.1", port ? port : server->Port()));
        ASSERT_TRUE(PumpBotsUntil({&a}, [&] { return a.Count<Welcome>() == 1; }));
        a.session.Send(CreateRoom{3, Label(label), {label}, true, true});
        ASSERT_TRUE(PumpBotsUntil({&a, &b, &c}, [&] {
            return a.actor != 0 && b.Count<Welcome>() == 1 && c.Count<Welcome>() == 1;
        }));
        for (Bot* bot : {&b, &c}) bot->session.Send(JoinRandomRoom{Label(label), 3});
        ASSERT_TRUE(PumpBotsUntil({&a, &b, &c}, [&] { return b.actor != 0 && c.actor != 0; }));
        std::vector<Bot*> creators = {&a, &b};
        if (cToo) creators.push_back(&c);
        for (Bot* bot : creators)
            bot->session.Send(Instantiate{"Test/Probe",
                                          {},
                                          {1.f, 0.f, 0.f, 0.f},
                                          false,
                                          {net::ViewIds::FirstIdOfActor(bot->actor)}});
        int others = cToo ? 2 : 1;
        ASSERT_TRUE(PumpBotsUntil({&a, &b, &c}, [&] {
            return c.Count<ObjectCreated>() == 2 && a.Count<ObjectCreated>() == others;
        }));
    }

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
    ASSERT_NO_FATAL_FAILURE(MakeRoom(a, b, c, "relay"));
    int32_t viewA = net::ViewIds::FirstIdOfActor(a.actor);
    int32_t viewB = net::ViewIds::FirstIdOfActor(b.actor);

    // Two senders interleaved within one tick; c sends nothing, so the round waits the tick.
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

TEST_F(RelayTest, ARoundGoesOutWhenEveryPlayerHasSentAndNotBefore) {
    // A tick longer than the test's deadline: whatever arrives came out with a full round.
    settings.streamRelayTickSeconds = 60;
    StartServer(settings);
    Bot a, b, c;
    ASSERT_NO_FATAL_FAILURE(MakeRoom(a, b, c, "rounds", true));
    int32_t viewA = net::ViewIds::FirstIdOfActor(a.actor);
    int32_t viewB = net::ViewIds::FirstIdOfActor(b.actor);
    int32_t viewC = net::ViewIds::FirstIdOfActor(c.actor);
    a.session.Send(SendStream{{{viewA, {int32_t{1}}}}});
    b.session.Send(SendStream{{{viewB, {int32_t{1}}}}});
    PumpFor({&a, &b, &c}, std::chrono::milliseconds(300));
    EXPECT_EQ(c.Count<StreamReceived>(), 0) << "a round went out before the room had sent";

    c.session.Send(SendStream{{{viewC, {int32_t{1}}}}});
    ASSERT_TRUE(PumpBotsUntil({&a, &b, &c}, [&] {
        return c.StreamedFor(viewA).size() == 1 && c.StreamedFor(viewB).size() == 1 &&
               a.StreamedFor(viewC).size() == 1 && b.StreamedFor(viewC).size() == 1;
    }));
}

TEST_F(RelayTest, ARoomsPlayersShareOneStreamPhaseOnTheServersClock) {
    StartServer(settings);
    Bot a, b, c, d;
    ASSERT_NO_FATAL_FAILURE(MakeRoom(a, b, c, "phase"));
    ASSERT_TRUE(d.session.Connect("127.0.0.1", server->Port()));
    ASSERT_TRUE(PumpBotsUntil({&d}, [&] { return d.Count<Welcome>() == 1; }));
    d.session.Send(CreateRoom{3, Label("other"), {"other"}, true, true});
    ASSERT_TRUE(PumpBotsUntil({&a, &b, &c, &d}, [&] {
        return d.actor != 0 && a.session.Clock().Known() && b.session.Clock().Known() &&
               c.session.Clock().Known();
    }));
    auto phase = [](const Bot& bot) {
        for (const ServerMessage& m : bot.received)
            if (auto* joined = std::get_if<RoomJoined>(&m)) return joined->streamPhaseMicros;
        return kMicrosPerSecond;
    };
    EXPECT_EQ(phase(a), phase(b));
    EXPECT_EQ(phase(a), phase(c));
    EXPECT_NE(phase(a), phase(d)) << "two rooms were given one phase";

    // The server runs in this process, on this clock: what a session reads must be it, give or
    // take half the round trip it was read over (plus rounding to whole milliseconds).
    double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    int64_t truth = int64_t(std::llround(now * 1e6)) % kMicrosPerSecond;
    for (Bot* bot : {&a, &b, &c}) {
        int64_t read = bot->session.Clock().ServerMicrosAt(now);
        int64_t apart = std::abs(read - truth);
        EXPECT_LE(std::min(apart, int64_t(kMicrosPerSecond) - apart),
                  int64_t(bot->session.RoundTripMs()) * 500 + 1000)
            << "the session's reading of the server's clock is off";
    }
}

TEST_F(RelayTest, TheRoomsCallsRideWithAnOpenRoundAndKeepTheirOrder) {
    settings.streamRelayTickSeconds = 60;
    StartServer(settings);
    Bot a, b, c;
    ASSERT_NO_FATAL_FAILURE(MakeRoom(a, b, c, "ride", true));
    int32_t viewA = net::ViewIds::FirstIdOfActor(a.actor);
    int32_t viewB = net::ViewIds::FirstIdOfActor(b.actor);
    int32_t viewC = net::ViewIds::FirstIdOfActor(c.actor);
    auto methods = [](const Bot& bot) {
        std::vector<std::string> seen;
        for (const ServerMessage& m : bot.received)
            if (auto* call = std::get_if<RpcReceived>(&m)) seen.push_back(call->method);
        return seen;
    };

    a.session.Send(CallRpc{viewA, "First", {}, false});
    ASSERT_TRUE(PumpBotsUntil({&a, &b, &c}, [&] { return methods(c).size() == 1; }))
        << "a call waited though no round was open";
    a.session.Send(SendStream{{{viewA, {int32_t{1}}}}});
    PumpFor({&a, &b, &c}, std::chrono::milliseconds(100));  // the round is open now
    a.session.Send(CallRpc{viewA, "Second", {}, false});
    PumpFor({&a, &b, &c}, std::chrono::milliseconds(300));
    EXPECT_EQ(methods(c).size(), 1u) << "a call left without the round it joined";

    b.session.Send(SendStream{{{viewB, {int32_t{1}}}}});
    c.session.Send(SendStream{{{viewC, {int32_t{1}}}}});
    ASSERT_TRUE(PumpBotsUntil({&a, &b, &c}, [&] {
        return methods(c).size() == 2 && methods(b).size() == 2 && c.StreamedFor(viewA).size() == 1;
    }));
    EXPECT_EQ(methods(c), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(methods(b), (std::vector<std::string>{"First", "Second"}));
}

#ifdef AVIORA_SERVER_BINARY
// A server that stalls (here: stopped outright, in a process of its own) finds every update a
// player sent meanwhile waiting for it. It must pass on the newest state of each view, not the
// whole backlog, and every call, in the order it was sent.
TEST_F(RelayTest, AfterAStallOnlyTheNewestStreamUpdatesGoOutAndEveryCallInOrder) {
    ServerProcess stalled = SpawnServer({"--threads", "1"});
    ASSERT_GT(stalled.port, 0);
    Bot a, b, c;
    ASSERT_NO_FATAL_FAILURE(MakeRoom(a, b, c, "stall", false, uint16_t(stalled.port)));
    int32_t viewA = net::ViewIds::FirstIdOfActor(a.actor);

    // Well within the clients' dead-server limit.
    constexpr int32_t kUpdates = 40;
    kill(stalled.pid, SIGSTOP);
    for (int32_t seq = 1; seq <= kUpdates; ++seq) {
        a.session.Send(SendStream{{{viewA, {seq}}}});
        // A call of the game's that aviora-server's call rules let anyone send.
        if (seq % 4 == 0) a.session.Send(CallRpc{viewA, "SyncDistance", {seq}, false});
        a.session.Flush();  // a datagram each, as updates a tick apart would be
        PumpFor({&a, &b, &c}, std::chrono::milliseconds(5));
    }
    kill(stalled.pid, SIGCONT);

    auto calls = [](const Bot& bot) {
        std::vector<int32_t> seen;
        for (const ServerMessage& m : bot.received)
            if (auto* call = std::get_if<RpcReceived>(&m))
                seen.push_back(std::get<int32_t>(call->args[0]));
        return seen;
    };
    bool arrived = PumpBotsUntil({&a, &b, &c}, [&] {
        return calls(b).size() == kUpdates / 4 && calls(c).size() == kUpdates / 4 &&
               !b.StreamedFor(viewA).empty() && b.StreamedFor(viewA).back() == kUpdates &&
               !c.StreamedFor(viewA).empty() && c.StreamedFor(viewA).back() == kUpdates;
    });
    kill(stalled.pid, SIGTERM);
    waitpid(stalled.pid, nullptr, 0);
    fclose(stalled.log);
    ASSERT_TRUE(arrived) << "the newest update or a call never arrived";
    std::vector<int32_t> every;
    for (int32_t seq = 4; seq <= kUpdates; seq += 4) every.push_back(seq);
    for (const Bot* bot : {&b, &c}) {
        EXPECT_EQ(calls(*bot), every);
        std::vector<int32_t> streamed = bot->StreamedFor(viewA);
        EXPECT_TRUE(std::is_sorted(streamed.begin(), streamed.end()));
        // Shed, not sent late: a few rounds' worth at most, far from the whole backlog.
        EXPECT_LE(streamed.size(), size_t(kUpdates / 2)) << "the stale updates went out too";
    }
}
#endif

}  // namespace
}  // namespace nettest
