// What every peer of a room ends up with: the master role handed on, objects and kept calls
// replayed to late joiners in sending order, and what a leaver takes with it.
#include "NetTestSupport.h"

using namespace nettest;

namespace {

class RoomStateTest : public NetTest {
  protected:
    const std::string label = "AvioraTypeGame0SizeRoom6";

    Peer& Joined() {
        Peer& p = AddPeer();
        p.AutoJoin(label, 6);
        EXPECT_TRUE(PumpUntil([&] { return p.InRoom(); }));
        return p;
    }
    int32_t Create(Peer& p, bool roomOwned, engine::Vector3 at = {0.f, 0.f, 0.f}) {
        p.world.MakeCurrent();
        engine::GameObject* object =
            roomOwned ? p.client.InstantiateRoomObject("Test/Probe", at, engine::Math::Identity())
                      : p.client.Instantiate("Test/Probe", at, engine::Math::Identity());
        EXPECT_NE(object, nullptr);
        return object ? object->GetComponent<net::NetworkView>()->viewId() : 0;
    }
    void Mark(Peer& p, int32_t viewId, const std::string& text, bool buffered) {
        p.ProbeOf(viewId)->view->Rpc(
            "Mark", buffered ? net::RpcTarget::AllBuffered : net::RpcTarget::All, {text});
    }
    static std::vector<std::string> CallsOf(const Peer& p) {
        std::vector<std::string> calls;
        for (const std::string& line : p.journal->lines)
            if (line.rfind("create:", 0) != 0) calls.push_back(line);
        return calls;
    }
};

}  // namespace

TEST_F(RoomStateTest, MasterRoleGoesToTheEarliestRemainingPlayerAndEveryoneIsTold) {
    Peer& a = Joined();
    Peer& b = Joined();
    Peer& c = Joined();
    EXPECT_TRUE(a.client.IsMasterClient());
    EXPECT_FALSE(b.client.IsMasterClient());

    a.client.Disconnect();
    ASSERT_TRUE(PumpUntil(
        [&] { return b.recorder.Has("MasterSwitched:2") && c.recorder.Has("MasterSwitched:2"); }));
    EXPECT_TRUE(b.client.IsMasterClient());
    EXPECT_FALSE(c.client.IsMasterClient());
    EXPECT_EQ(c.client.MasterClient()->actorNumber, 2);

    b.client.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return c.recorder.Has("MasterSwitched:3"); }));
    EXPECT_TRUE(c.client.IsMasterClient());
    EXPECT_EQ(c.client.PlayerList().size(), 1u);
}

TEST_F(RoomStateTest, ALateJoinerGetsTheObjectsThenTheKeptCallsInSendingOrder) {
    Peer& a = Joined();
    int32_t course = Create(a, true, {1.f, 2.f, 3.f});
    Mark(a, course, "course-1", true);
    // The sender's own copy has run before the call returned.
    EXPECT_EQ(a.ProbeOf(course)->calls, std::vector<std::string>{"course-1"});
    int32_t birdA = Create(a, false, {4.f, 0.f, 0.f});
    Mark(a, birdA, "birdA-1", true);
    Mark(a, course, "live-only", false);
    Mark(a, course, "course-2", true);
    // They leave with a's next send tick, at most one and a half send periods (75 ms) away.
    PumpFor(std::chrono::milliseconds(400));

    Peer& b = Joined();
    ASSERT_TRUE(PumpUntil([&] { return b.Probes().size() == 2; }));
    int32_t birdB = Create(b, false, {5.f, 0.f, 0.f});
    Mark(b, birdB, "birdB-1", true);
    ASSERT_TRUE(PumpUntil([&] { return a.ProbeOf(birdB) && a.ProbeOf(birdB)->calls.size() == 1; }));

    Peer& late = Joined();
    ASSERT_TRUE(PumpUntil([&] { return CallsOf(late).size() == 4; }));
    std::vector<std::string> expected = {
        std::to_string(course) + ":course-1", std::to_string(birdA) + ":birdA-1",
        std::to_string(course) + ":course-2", std::to_string(birdB) + ":birdB-1"};
    EXPECT_EQ(CallsOf(late), expected);
    // Every object came before any call.
    ASSERT_EQ(late.journal->lines.size(), 7u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(late.journal->lines[i].rfind("create:", 0), 0u);

    for (Peer* p : {&a, &b, &late}) {
        ASSERT_EQ(p->Probes().size(), 3u);
        EXPECT_EQ(p->ProbeOf(course)->transform().position(), engine::Vector3(1.f, 2.f, 3.f));
        EXPECT_EQ(p->ProbeOf(birdB)->view->ownerActor(), 2);
        EXPECT_TRUE(p->ProbeOf(course)->view->IsRoomView());
    }
    // A call that was not buffered reached only those in the room at the time.
    EXPECT_EQ(a.ProbeOf(course)->calls,
              (std::vector<std::string>{"course-1", "live-only", "course-2"}));
    EXPECT_EQ(b.ProbeOf(course)->calls, (std::vector<std::string>{"course-1", "course-2"}));
    EXPECT_EQ(late.ProbeOf(course)->calls, b.ProbeOf(course)->calls);
    EXPECT_TRUE(b.ProbeOf(birdB)->view->isMine());
    EXPECT_FALSE(late.ProbeOf(birdB)->view->isMine());
    EXPECT_TRUE(a.ProbeOf(course)->view->isMine());  // the master controls room objects
}

TEST_F(RoomStateTest, ALeaversObjectsAndTheirCallsGoWhileRoomObjectsAndTheirCallsStay) {
    Peer& a = Joined();
    int32_t course = Create(a, true);
    int32_t birdA = Create(a, false);
    Peer& b = Joined();
    ASSERT_TRUE(PumpUntil([&] { return b.Probes().size() == 2; }));
    int32_t birdB = Create(b, false);
    Mark(b, birdB, "announce", true);
    Mark(b, course, "eaten", true);  // a call on a room object, by a player who will leave
    Peer& c = Joined();
    ASSERT_TRUE(PumpUntil([&] { return CallsOf(c).size() == 2; }));

    b.client.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return !a.ProbeOf(birdB) && !c.ProbeOf(birdB); }));
    a.client.Disconnect();  // the master, who created the course
    ASSERT_TRUE(PumpUntil([&] { return !c.ProbeOf(birdA) && c.client.IsMasterClient(); }));
    ASSERT_NE(c.ProbeOf(course), nullptr);

    Peer& late = Joined();
    ASSERT_TRUE(PumpUntil([&] { return late.ProbeOf(course) && !CallsOf(late).empty(); }));
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(late.Probes().size(), 1u);
    EXPECT_EQ(CallsOf(late), std::vector<std::string>{std::to_string(course) + ":eaten"});
}

TEST_F(RoomStateTest, OnlyOwnersAndTheMasterDestroyAndTheDestructionReachesEveryone) {
    Peer& a = Joined();
    int32_t course = Create(a, true);
    Peer& b = Joined();
    ASSERT_TRUE(PumpUntil([&] { return b.ProbeOf(course); }));
    int32_t birdB = Create(b, false);
    ASSERT_TRUE(PumpUntil([&] { return a.ProbeOf(birdB); }));

    // The client refuses what the server would punish.
    EXPECT_FALSE(b.client.Destroy(&b.ProbeOf(course)->gameObject()));
    EXPECT_FALSE(a.client.Destroy(&a.ProbeOf(birdB)->gameObject()));
    EXPECT_EQ(b.client.InstantiateRoomObject("Test/Probe", {}, engine::Math::Identity()), nullptr);

    EXPECT_TRUE(a.client.Destroy(&a.ProbeOf(course)->gameObject()));
    EXPECT_TRUE(b.client.Destroy(&b.ProbeOf(birdB)->gameObject()));
    ASSERT_TRUE(PumpUntil([&] { return a.Probes().empty() && b.Probes().empty(); }));
    EXPECT_TRUE(a.InRoom() && b.InRoom());
}

TEST_F(RoomStateTest, ACallWithOtherKindsThanItsHandlerTakesIsIgnoredEverywhere) {
    Peer& a = Joined();
    int32_t course = Create(a, true);
    Peer& b = Joined();
    ASSERT_TRUE(PumpUntil([&] { return b.ProbeOf(course); }));
    a.ProbeOf(course)->view->Rpc("Mark", net::RpcTarget::All, {int32_t{7}});
    Mark(a, course, "after", false);
    ASSERT_TRUE(PumpUntil([&] { return !b.ProbeOf(course)->calls.empty(); }));
    EXPECT_EQ(b.ProbeOf(course)->calls, std::vector<std::string>{"after"});
    EXPECT_EQ(a.ProbeOf(course)->calls, std::vector<std::string>{"after"});
}
