// The server decides who may do what. A client that breaks the protocol or a limit is
// disconnected with the reason, and the room and everyone else carry on; streams from anyone but
// a view's controller are dropped.
#include <functional>

#include "NetTestSupport.h"
#include "net/ViewIds.h"

using namespace nettest;
using namespace net::protocol;

namespace {

// Puts two ordinary peers in one room and lets raw clients, or the peers themselves, overstep
// their rights there. MakeRoom() has to run before ExpectRoomCarriesOn() or any use of a, b,
// course and birdA, which are null or zero until then. Intruder() brings a raw client as far as a
// test needs: connected, greeted or seated in the room. The tests then look at both sides, the
// offender's goodbye or dropped entries and what the remaining peers still see. Changed limits are
// set before the first client is added.
class AuthorityTest : public NetTest {
  protected:
    // Shared by the peers and Intruder(), so that the intruder's search for a room of six finds
    // this one.
    const std::string label = "AvioraTypeGame4SizeRoom6";
    Peer* a = nullptr;
    Peer* b = nullptr;
    // View id of the room object, which is controlled by whoever is master.
    int32_t course = 0;
    // View id of the object that belongs to a itself.
    int32_t birdA = 0;

    // The order decides the roles: a joins first and so is the master, who alone may create room
    // objects. b joins when both objects exist, so seeing two probes means that it has caught up
    // with the room's state.
    void MakeRoom() {
        a = &AddPeer();
        a->AutoJoin(label, 6);
        ASSERT_TRUE(PumpUntil([&] { return a->InRoom(); }));
        // Each peer has its own world; a's has to be the current one while its objects are
        // created.
        a->world.MakeCurrent();
        course = a->client.InstantiateRoomObject("Test/Probe", {}, engine::Math::Identity())
                     ->GetComponent<net::NetworkView>()
                     ->viewId();
        birdA = a->client.Instantiate("Test/Probe", {}, engine::Math::Identity())
                    ->GetComponent<net::NetworkView>()
                    ->viewId();
        b = &AddPeer();
        b->AutoJoin(label, 6);
        ASSERT_TRUE(PumpUntil([&] { return b->Probes().size() == 2; }));
    }

    // joinRoom needs hello as well, since anything sent before a Hello is a violation, and it
    // needs the room from MakeRoom().
    RawClient& Intruder(bool hello, bool joinRoom) {
        RawClient& raw = AddRaw();
        EXPECT_TRUE(PumpUntil([&] { return raw.connected(); }));
        if (hello) raw.Send(Hello{kVersion, "aviora", "1.7", "local"});
        if (joinRoom) {
            raw.Send(JoinRandomRoom{Label(label), 6});
            EXPECT_TRUE(PumpUntil([&] { return raw.actor() != 0; }));
        }
        return raw;
    }

    // The text has to differ from the last call b recorded, or the wait would be satisfied by the
    // old call without anything having passed through the server. The misdeeds' names meet this by
    // being distinct.
    void ExpectRoomCarriesOn(const std::string& text) {
        a->ProbeOf(course)->view->Rpc("Mark", net::RpcTarget::All, {text});
        ASSERT_TRUE(PumpUntil([&] {
            auto& calls = b->ProbeOf(course)->calls;
            return !calls.empty() && calls.back() == text;
        }));
        EXPECT_TRUE(a->InRoom() && b->InRoom());
        EXPECT_EQ(b->Probes().size(), 2u);  // nothing of the intruder's got through
    }
};

struct Misdeed {
    const char* name;
    bool hello, joinRoom;
    // Gets the view ids as arguments, because they are known only once MakeRoom() has run.
    std::function<void(RawClient&, int32_t course, int32_t birdA)> commit;
    CloseReason reason;
};

}  // namespace

TEST_F(AuthorityTest, AClientThatBreaksTheRulesIsDisconnectedAndTheRoomCarriesOn) {
    MakeRoom();
    // Wraps a fixed message as a commit function that ignores the view ids. The message is
    // captured by copy, as the lambda outlives this call.
    auto send = [](ClientMessage m) { return [m](RawClient& r, int32_t, int32_t) { r.Send(m); }; };
    std::vector<Misdeed> misdeeds = {
        {"anything before Hello", false, false, send(JoinLobby{}), CloseReason::ProtocolViolation},
        {"undecodable bytes", true, true,
         [](RawClient& r, int32_t, int32_t) {
             r.SendBytes(Channel::Reliable, {0xc1, 0x00, 0xff});
         },
         CloseReason::ProtocolViolation},
        {"oversized message", true, true,
         [](RawClient& r, int32_t, int32_t) {
             // Large enough to break the limit yet small enough to be received, so it earns a
             // goodbye; a message of 256 KiB is dropped without one.
             r.SendBytes(Channel::Reliable, net::Bytes(5000, 0x90));
         },
         CloseReason::LimitExceeded},
        {"a call on the stream channel", true, true,
         [](RawClient& r, int32_t course, int32_t) {
             // SendBytes lets the test name the channel. The call itself is well formed, so the
             // channel is all that is wrong with it.
             r.SendBytes(
                 Channel::Stream,
                 net::Encode(ClientMessage{CallRpc{course, "Mark", {std::string("x")}, false}}));
         },
         CloseReason::ProtocolViolation},
        {"a room object by a non-master", true, true,
         send(Instantiate{"Test/Probe", {}, engine::Math::Identity(), true, {5000}}),
         CloseReason::ProtocolViolation},
        {"view ids of another player", true, true,
         send(Instantiate{"Test/Probe",
                          {},
                          engine::Math::Identity(),
                          false,
                          {net::ViewIds::FirstIdOfActor(1) + 50}}),
         CloseReason::ProtocolViolation},
        {"destroying another player's object", true, true,
         [](RawClient& r, int32_t, int32_t birdA) { r.Send(DestroyObject{birdA}); },
         CloseReason::ProtocolViolation},
        {"destroying a room object", true, true,
         [](RawClient& r, int32_t course, int32_t) { r.Send(DestroyObject{course}); },
         CloseReason::ProtocolViolation},
        {"hiding the room", true, true, send(SetRoomFlags{true, false}),
         CloseReason::ProtocolViolation},
        {"a second Hello", true, false, send(Hello{kVersion, "aviora", "1.7", "local"}),
         CloseReason::ProtocolViolation},
        {"another protocol version", false, false, send(Hello{kVersion + 1, "aviora", "1.7", ""}),
         CloseReason::WrongProtocolVersion},
        {"a seat it was never given", false, false, send(ClaimSeat{0x5eed}),
         CloseReason::ProtocolViolation},
    };
    for (const Misdeed& m : misdeeds) {
        SCOPED_TRACE(m.name);
        RawClient& raw = Intruder(m.hello, m.joinRoom);
        m.commit(raw, course, birdA);
        // The intruder is gone before the next one arrives, so the twelve rows never fill the
        // room's six seats.
        ASSERT_TRUE(PumpUntil([&] { return raw.closed(); }));
        ASSERT_TRUE(raw.goodbye().has_value());
        EXPECT_EQ(raw.goodbye()->reason, uint8_t(m.reason));
        EXPECT_FALSE(raw.goodbye()->text.empty());
        ExpectRoomCarriesOn(m.name);
    }
    // A lower bound: ten of the twelve rows expect ProtocolViolation.
    EXPECT_GE(server->Counters().disconnectsForViolation, 9u);
}

TEST_F(AuthorityTest, StreamsAreRelayedOnlyFromTheViewsController) {
    MakeRoom();
    // a may write both streams: the bird is its own, and the course is its to control as master.
    a->ProbeOf(birdA)->transform().SetPosition({3.f, 4.f, 5.f});
    a->ProbeOf(course)->transform().SetPosition({1.f, 1.f, 1.f});
    ASSERT_TRUE(PumpUntil([&] {
        return b->ProbeOf(birdA)->received == engine::Vector3(3.f, 4.f, 5.f) &&
               b->ProbeOf(course)->received == engine::Vector3(1.f, 1.f, 1.f);
    }));
    EXPECT_EQ(a->ProbeOf(birdA)->reads, 0);  // a writer never reads its own stream

    // B moves its copies too, but it controls neither view: it writes nothing for them.
    b->ProbeOf(birdA)->transform().SetPosition({7.f, 7.f, 7.f});
    RawClient& raw = Intruder(true, true);
    const engine::Vector3 forged{99.f, 99.f, 99.f};
    // 20 messages with two entries each make the 40 dropped entries awaited below.
    for (int i = 0; i < 20; ++i) {
        raw.Send(SendStream{{{birdA, {forged}}, {course, {forged}}}});
        PumpFor(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(PumpUntil([&] { return server->Counters().streamEntriesDropped >= 40; }));
    // Time for a value that was relayed after all to reach the peers.
    PumpFor(std::chrono::milliseconds(100));
    for (Peer* p : {a, b})
        for (Probe* probe : p->Probes())
            for (const engine::Vector3& v : probe->history) {
                EXPECT_NE(v, forged);
                EXPECT_NE(v, engine::Vector3(7.f, 7.f, 7.f));
            }
    EXPECT_FALSE(raw.closed());  // a dropped stream is not a violation
}

TEST_F(AuthorityTest, RoomViewStreamsFollowTheMasterRole) {
    MakeRoom();
    // Joins after b, so the master role passes to b when a leaves, and c is the witness that
    // receives b's stream.
    Peer& c = AddPeer();
    c.AutoJoin(label, 6);
    ASSERT_TRUE(PumpUntil([&] { return c.ProbeOf(course) != nullptr; }));
    a->client.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return b->client.IsMasterClient(); }));
    // The room view's ownership moves with the role; without it b would write nothing for the
    // course.
    EXPECT_TRUE(b->ProbeOf(course)->view->isMine());
    b->ProbeOf(course)->transform().SetPosition({2.f, 2.f, 2.f});
    ASSERT_TRUE(
        PumpUntil([&] { return c.ProbeOf(course)->received == engine::Vector3(2.f, 2.f, 2.f); }));
}

TEST_F(AuthorityTest, CallRateAndKeptCallLimitsDisconnectTheSenderOnly) {
    settings.limits.callsPerSecond = 5;
    settings.limits.callBurst = 20;
    settings.limits.maxBufferedCallsPerRoom = 3;
    MakeRoom();
    Peer& c = AddPeer();
    c.AutoJoin(label, 6);
    ASSERT_TRUE(PumpUntil([&] { return c.ProbeOf(course) != nullptr; }));

    // Three kept calls fill maxBufferedCallsPerRoom exactly and the fourth exceeds it. Four calls
    // are well within the burst of 20, so the call rate plays no part.
    for (int i = 0; i < 3; ++i)
        b->ProbeOf(course)->view->Rpc("Mark", net::RpcTarget::AllBuffered, {std::string("kept")});
    b->ProbeOf(course)->view->Rpc("Mark", net::RpcTarget::AllBuffered,
                                  {std::string("one too many")});
    ASSERT_TRUE(PumpUntil([&] { return !b->client.IsConnected(); }));
    EXPECT_EQ(b->recorder.cause, net::DisconnectCause::LimitExceeded);

    // These calls aren't kept, so just the rate applies: 40 at once overrun the burst of 20, and 5
    // more per second can't make up the difference.
    for (int i = 0; i < 40; ++i)
        c.ProbeOf(course)->view->Rpc("Mark", net::RpcTarget::All, {std::string("spam")});
    ASSERT_TRUE(PumpUntil([&] { return !c.client.IsConnected(); }));
    EXPECT_EQ(c.recorder.cause, net::DisconnectCause::LimitExceeded);

    // The room carries on: a hears of both leaving and stays.
    EXPECT_TRUE(PumpUntil([&] { return a->client.PlayerList().size() == 1u; }));
    EXPECT_TRUE(a->InRoom());
}

TEST_F(AuthorityTest, AClientThatSaysNothingIsDroppedAfterTheIdleTimeout) {
    settings.limits.idleTimeoutSeconds = 1;
    // Connects and sends nothing, not even a Hello. No room is needed, so MakeRoom() is left out.
    RawClient& silent = Intruder(false, false);
    ASSERT_TRUE(PumpUntil([&] { return silent.closed(); }));
    ASSERT_TRUE(silent.goodbye().has_value());
    EXPECT_EQ(silent.goodbye()->reason, uint8_t(CloseReason::IdleTimeout));
}
