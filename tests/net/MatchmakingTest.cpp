// Matchmaking against a real server: who meets whom, serial matching, exact capacity, closed
// rooms, and who is let on the server at all; on a server of one host and on one of three, whose
// clients are spread over the hosts and moved to the host of the room they join.
#include <map>

#include "NetTestSupport.h"

using namespace nettest;

namespace {

// Version, application, label and size are the second player's; the first player is the same in
// every case.
struct MeetCase {
    const char* name;
    std::string version, applicationId, label;
    uint8_t size;
    bool meets;
};

class MeetTest : public NetTest, public ::testing::WithParamInterface<MeetCase> {};

}  // namespace

// AutoJoin makes a room when none matches, so the second player ends in a room either way. Whether
// the two met shows in three places: the room names, the JoinRandomFailed:1 that comes before
// making a room of one's own, and the first player's list, which holds 2 or 1.
TEST_P(MeetTest, OnlyTheSameLabelSizeVersionAndApplicationMeet) {
    const MeetCase& c = GetParam();
    // Both applications must be admitted, or the player of "aviora-beta" would be disconnected
    // with InvalidApplication instead of ending in a separate room. Settings are filled in before
    // the first AddPeer, as no test here starts the server itself.
    settings.applicationIds = {"aviora", "aviora-beta"};
    Peer& first = AddPeer("1.7", "aviora");
    first.AutoJoin("AvioraTypeGame0SizeRoom2", 2);
    ASSERT_TRUE(PumpUntil([&] { return first.InRoom(); }));

    Peer& second = AddPeer(c.version, c.applicationId);
    second.AutoJoin(c.label, c.size);
    ASSERT_TRUE(PumpUntil([&] { return second.InRoom(); }));
    EXPECT_EQ(first.RoomName() == second.RoomName(), c.meets);
    EXPECT_EQ(second.recorder.Has("JoinRandomFailed:1"), !c.meets);
    EXPECT_EQ(first.client.PlayerList().size(), c.meets ? 2u : 1u);
}

// Each case that must not meet differs in one thing, except "otherSize", which changes label and
// size together as a real size change would; "sameLabelOtherSize" shows that size alone is enough
// to keep players apart.
INSTANTIATE_TEST_SUITE_P(
    Matchmaking, MeetTest,
    ::testing::Values(
        MeetCase{"same", "1.7", "aviora", "AvioraTypeGame0SizeRoom2", 2, true},
        MeetCase{"otherSize", "1.7", "aviora", "AvioraTypeGame0SizeRoom4", 4, false},
        MeetCase{"sameLabelOtherSize", "1.7", "aviora", "AvioraTypeGame0SizeRoom2", 4, false},
        MeetCase{"otherLabel", "1.7", "aviora", "AvioraTypeGame1SizeRoom2", 2, false},
        MeetCase{"otherVersion", "1.8", "aviora", "AvioraTypeGame0SizeRoom2", 2, false},
        MeetCase{"otherApplication", "1.7", "aviora-beta", "AvioraTypeGame0SizeRoom2", 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter is the server's host count, so each test of this fixture runs once with 1 host and
// once with 3 and must give the same result.
class MatchmakingTest : public NetTest, public ::testing::WithParamInterface<size_t> {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        settings.threads = GetParam();
    }
};

INSTANTIATE_TEST_SUITE_P(Hosts, MatchmakingTest, ::testing::Values(1, 3),
                         [](const auto& info) { return std::to_string(info.param); });

using SpreadOverHostsTest = NetTest;

TEST_F(SpreadOverHostsTest, ClientsThatCameInOnDifferentHostsMeetInOneRoom) {
    settings.threads = 3;
    Peer& first = AddPeer();
    first.Connect();
    // Waiting here before the second player is added makes the placement predictable: the first is
    // already counted when the second is placed, hence one player each on the first two hosts.
    ASSERT_TRUE(PumpUntil([&] { return first.recorder.Has("ConnectedToMaster"); }));
    Peer& second = AddPeer();
    second.Connect();
    ASSERT_TRUE(PumpUntil([&] { return second.recorder.Has("ConnectedToMaster"); }));
    // Each newcomer goes on at the host with the fewest players.
    EXPECT_EQ(server->PlayersByHost(), (std::vector<size_t>{1, 1, 0}));

    first.Create("AvioraTypeGame0SizeRoom2", 2);
    ASSERT_TRUE(PumpUntil([&] { return first.InRoom(); }));
    // A plain JoinRandom, not AutoJoin: a failed search must show as a failure here and not be
    // covered up by a new room.
    second.JoinRandom("AvioraTypeGame0SizeRoom2", 2);
    ASSERT_TRUE(
        PumpUntil([&] { return second.InRoom() && first.client.PlayerList().size() == 2; }));
    EXPECT_EQ(second.RoomName(), first.RoomName());
    EXPECT_EQ(second.client.PlayerList().size(), 2u);
    EXPECT_FALSE(second.recorder.Has("JoinRandomFailed:1"));
    // The joiner moved to the host of the room: from {1, 1, 0} to {2, 0, 0}.
    EXPECT_EQ(server->PlayersByHost(), (std::vector<size_t>{2, 0, 0})) << "the room spans hosts";
    // The move is no news to the game: one connection, one welcome.
    EXPECT_EQ(second.recorder.Count("ConnectedToMaster"), 1);
    EXPECT_FALSE(second.recorder.Has("Disconnected:ConnectionLost"));
}

// Creators come one at a time, each in its room before the next, so the order of creation is
// known. Every room holds one of four, so four joiners fill none of them: the first room ends with
// three players, and the picks depend on the turn alone, not on rooms dropping out when full.
TEST_P(MatchmakingTest, SerialMatchingSpreadsJoinersOverOpenRooms) {
    const std::string label = "AvioraTypeGame2SizeRoom4";
    std::vector<Peer*> creators;
    for (int i = 0; i < 3; ++i) {
        Peer& p = AddPeer();
        p.Connect();
        ASSERT_TRUE(PumpUntil([&] { return p.recorder.Has("ConnectedToMaster"); }));
        p.Create(label, 4);
        ASSERT_TRUE(PumpUntil([&] { return p.InRoom(); }));
        creators.push_back(&p);
    }
    std::vector<std::string> picked;
    for (int i = 0; i < 4; ++i) {
        Peer& p = AddPeer();
        p.AutoJoin(label, 4);
        ASSERT_TRUE(PumpUntil([&] { return p.InRoom(); }));
        EXPECT_FALSE(p.recorder.Has("JoinRandomFailed:1"));
        picked.push_back(p.RoomName());
    }
    // Each room in turn, then round again.
    std::vector<std::string> rooms;
    for (Peer* c : creators) rooms.push_back(c->RoomName());
    EXPECT_EQ(picked, (std::vector<std::string>{rooms[0], rooms[1], rooms[2], rooms[0]}));
}

// With the creator in, five seats are left for six racers. They use JoinRandom without the
// automatic creation, so the one left out stays out with JoinRandomFailed:1 and does not open a
// second room.
TEST_P(MatchmakingTest, SevenRacingForASixPlayerRoomLeaveExactlyOneOut) {
    const std::string label = "AvioraTypeGame0SizeRoom6";
    Peer& creator = AddPeer();
    creator.AutoJoin(label, 6);
    ASSERT_TRUE(PumpUntil([&] { return creator.InRoom(); }));
    std::vector<Peer*> racers;
    for (int i = 0; i < 6; ++i) {
        racers.push_back(&AddPeer());
        racers.back()->Connect();
    }
    // All racers must be connected first, so that the searches start together and not as each
    // connection happens to finish.
    ASSERT_TRUE(PumpUntil([&] {
        for (Peer* p : racers)
            if (!p->recorder.Has("ConnectedToMaster")) return false;
        return true;
    }));
    for (Peer* p : racers) p->JoinRandom(label, 6);  // all in the same frame
    // A racer is settled once it is in a room or has been refused; each adds at most 1, so 6 means
    // that all have their answer.
    auto settled = [&] {
        int n = 0;
        for (Peer* p : racers) n += p->InRoom() || p->recorder.Has("JoinRandomFailed:1");
        return n == 6;
    };
    ASSERT_TRUE(PumpUntil(settled));
    int joined = 0;
    for (Peer* p : racers) joined += p->InRoom() && p->RoomName() == creator.RoomName();
    EXPECT_EQ(joined, 5);
    ASSERT_TRUE(PumpUntil([&] { return creator.client.PlayerList().size() == 6; }));
    // Time for a seventh player to show up, if one had been let in late; the list must still hold
    // six.
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(creator.client.PlayerList().size(), 6u);
}

// The room has four seats and two players when it is closed, so the late player's refusal comes
// from the closing and not from lack of space. A leaving player frees one more seat, which must
// not open the room again.
TEST_P(MatchmakingTest, AClosedRoomAdmitsNoOneEvenAfterAPlayerLeaves) {
    const std::string label = "AvioraTypeGame3SizeRoom4";
    Peer& master = AddPeer();
    master.AutoJoin(label, 4);
    ASSERT_TRUE(PumpUntil([&] { return master.InRoom(); }));
    Peer& other = AddPeer();
    other.AutoJoin(label, 4);
    ASSERT_TRUE(PumpUntil([&] { return other.InRoom(); }));

    // Every peer closes the room when its race starts; any of them may.
    EXPECT_TRUE(other.client.SetRoomOpen(false));
    EXPECT_FALSE(other.client.SetRoomOpen(true));  // reopening is the master's call
    // Seeing the change at the master shows that the closing has gone through the server, so the
    // search that follows cannot overtake it.
    ASSERT_TRUE(PumpUntil([&] { return !master.client.CurrentRoom()->isOpen; }));

    Peer& late = AddPeer();
    late.Connect();
    ASSERT_TRUE(PumpUntil([&] { return late.recorder.Has("ConnectedToMaster"); }));
    late.JoinRandom(label, 4);
    // Counted instead of checked with Has(), because the second refusal below has to be told from
    // this one: Has() would be true at once.
    ASSERT_TRUE(PumpUntil([&] { return late.recorder.Count("JoinRandomFailed:1") == 1; }));

    other.client.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return master.recorder.Has("PlayerLeft:2"); }));
    late.JoinRandom(label, 4);
    ASSERT_TRUE(PumpUntil([&] { return late.recorder.Count("JoinRandomFailed:1") == 2; }));
    EXPECT_FALSE(late.InRoom());
}

// The first room uses up the limit of one. The second player's search for "B" finds nothing, and
// the room it then tries to make is refused with code 3, while its connection stays ready.
TEST_P(MatchmakingTest, ServerAdmitsOnlyItsApplicationsAndKeepsItsRoomLimit) {
    settings.limits.maxRooms = 1;
    Peer& stranger = AddPeer("1.7", "someone-else");
    stranger.Connect();
    ASSERT_TRUE(PumpUntil([&] { return !stranger.client.IsConnected(); }));
    EXPECT_EQ(stranger.recorder.cause, net::DisconnectCause::InvalidApplication);
    EXPECT_FALSE(stranger.recorder.Has("ConnectedToMaster"));

    Peer& first = AddPeer();
    first.AutoJoin("A", 2);
    ASSERT_TRUE(PumpUntil([&] { return first.InRoom(); }));
    Peer& second = AddPeer();
    second.AutoJoin("B", 2);
    ASSERT_TRUE(PumpUntil([&] { return second.recorder.Has("CreateRoomFailed:3"); }));
    EXPECT_FALSE(second.InRoom());
    EXPECT_TRUE(second.client.IsConnectedAndReady());  // refused a room, not the server
}

TEST_P(MatchmakingTest, TwelveWhoSearchInTheSameInstantEndInTwoFullRooms) {
    const std::string label = "AvioraTypeGame1SizeRoom6";
    std::vector<Peer*> searchers;
    for (int i = 0; i < 12; ++i) {
        searchers.push_back(&AddPeer());
        searchers.back()->Connect();
    }
    ASSERT_TRUE(PumpUntil([&] {
        for (Peer* p : searchers)
            if (!p->recorder.Has("ConnectedToMaster")) return false;
        return true;
    }));
    // The recorder needs its client, label and size before the search, since it makes the room
    // when the refusal arrives. AutoJoin is not used, so that all twelve can be connected before
    // the first search.
    for (Peer* p : searchers) {  // all in the same frame, creating a room when none is free
        p->recorder.client = &p->client;
        p->recorder.autoLabel = label;
        p->recorder.autoSize = 6;
        p->JoinRandom(label, 6);
    }
    std::map<std::string, size_t> rooms;
    ASSERT_TRUE(PumpUntil([&] {
        // The condition runs again on each pump and may return halfway through the searchers, so
        // counts of an earlier try must be dropped.
        rooms.clear();
        for (Peer* p : searchers) {
            if (!p->InRoom() || p->client.PlayerList().size() != 6) return false;
            rooms[p->RoomName()]++;
        }
        return true;
    }));
    EXPECT_EQ(rooms.size(), 2u);
    for (const auto& [name, players] : rooms) EXPECT_EQ(players, 6u) << name;
    // Each player told JoinRandomFailed:1 makes a room, so the total counts the creators. Two
    // means that the other ten got seats in those two rooms without ever being told that none was
    // free, though no room existed when they asked.
    int created = 0;
    for (Peer* p : searchers) created += p->recorder.Count("JoinRandomFailed:1");
    EXPECT_EQ(created, 2);
}
