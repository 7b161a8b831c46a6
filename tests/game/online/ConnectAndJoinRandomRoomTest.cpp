// Matchmaking as the online scenes do it: who meets whom, who creates the room, and what the
// room and the profile say afterwards.
#include "OnlineFixture.h"

using namespace online_test;

namespace {

// Starts game instances one after another against a single room server and checks which of them
// end up sharing a room. SetRoomChoice writes to the profile that the instances share, so it has
// to run before Add, which starts an instance with the profile as it stands. PumpUntil then frames
// them all until a condition holds or the deadline passes.
struct Kind {
    const char* name;
    int typeGame, sizeRoom;
};

class NeverMeetTest : public OnlineTest, public testing::WithParamInterface<Kind> {};

}  // namespace

TEST_F(OnlineTest, TheSameGameTypeAndSizeMeetInTheRoomTheFirstCreated) {
    StartServer();
    SetRoomChoice(0, 2);
    Instance& first = Add();
    // The first must be in its room before the second starts, or both could find none and create
    // one each.
    ASSERT_TRUE(PumpUntil([&] { return first.InRoom(); }));
    Instance& second = Add();
    // The second can be in the room before the first has heard of it, so both views are awaited.
    ASSERT_TRUE(PumpUntil([&] { return second.InRoom() && first.Players() == 2; }));

    EXPECT_EQ(first.RoomName(), second.RoomName());
    EXPECT_TRUE(first.client.IsMasterClient());
    EXPECT_FALSE(second.client.IsMasterClient());
    const net::RoomInfo& room = *second.client.CurrentRoom();
    EXPECT_EQ(room.maxPlayers, 2);
    ASSERT_EQ(room.customProperties.size(), 1u);
    // Type 0 and size 2 form one label, used as both key and value.
    EXPECT_EQ(room.customProperties.begin()->first, "AvioraTypeGame0SizeRoom2");
    EXPECT_EQ(std::get<std::string>(room.customProperties.begin()->second),
              "AvioraTypeGame0SizeRoom2");
    EXPECT_EQ(game::PlayerProfile::GetString(game::ProfileKeys::ModeGame),
              "AvioraTypeGame0SizeRoom2");
    int buildIndex = engine::SceneRegistry::Global().Find(kProbeScene)->buildIndex;
    EXPECT_EQ(second.client.gameVersion(), "1." + std::to_string(buildIndex));
    // Each instance's own race manager now waits for players.
    PumpFor(std::chrono::milliseconds(50));
    // The probe scene starts its race manager in Nothing, so this status shows that joining moved
    // it on.
    for (Instance* instance : {&first, &second})
        EXPECT_EQ(instance->world.FindObjectOfType<game::GameManagerGameplay1>()->statusGame,
                  game::RaceManager::StatusGame::SearchingForPlayer);
}

TEST_P(NeverMeetTest, AnotherSizeOrGameTypeGetsARoomOfItsOwn) {
    StartServer();
    SetRoomChoice(0, 2);
    Instance& first = Add();
    ASSERT_TRUE(PumpUntil([&] { return first.InRoom(); }));

    // The first instance already has its room, so this choice only affects the next one.
    SetRoomChoice(GetParam().typeGame, GetParam().sizeRoom);
    Instance& other = Add();
    ASSERT_TRUE(PumpUntil([&] { return other.InRoom(); }));
    EXPECT_NE(other.RoomName(), first.RoomName());
    EXPECT_TRUE(other.client.IsMasterClient());
    EXPECT_EQ(other.client.CurrentRoom()->maxPlayers, GetParam().sizeRoom);
    EXPECT_EQ(first.Players(), 1u);
}

// Against the first room's type 0 and size 2, the cases change the size, the type, then both.
// Names become test suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Matchmaking, NeverMeetTest,
                         testing::Values(Kind{"otherSize", 0, 4}, Kind{"otherType", 1, 2},
                                         Kind{"otherTypeAndSize", 3, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnlineTest, AClientStillConnectedWhenTheSceneStartsMakesNoSecondAttempt) {
    StartServer();
    SetRoomChoice(0, 2);
    Instance& player = Add();
    ASSERT_TRUE(PumpUntil([&] { return player.InRoom(); }));
    std::string room = player.RoomName();

    // The scene runs again while the client is still in its room.
    ASSERT_TRUE(player.world.LoadSceneNow(kProbeScene));
    // Something that must not happen can only be waited out, so this allows time for a second
    // attempt to show.
    PumpFor(std::chrono::milliseconds(300));
    auto* connect = player.world.FindObjectOfType<game::ConnectAndJoinRandomRoom>();
    ASSERT_NE(connect, nullptr);
    EXPECT_TRUE(connect->ConnectInUpdate);
    EXPECT_EQ(player.RoomName(), room);
}

namespace {

struct StoredSize {
    const char* name;
    bool present;  // whether the profile has a "SizeRoom" at all (it reads 0 when not)
    int stored;
    int searched;
};

class RoomSizeTest : public OnlineTest, public testing::WithParamInterface<StoredSize> {};

bool LoggedSizeFallback() {
    for (const std::string& line : engine::RecentLogLines())
        if (line.find("\"SizeRoom\"") != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_P(RoomSizeTest, AMissingOrBadRoomSizeSearchesARoomOfTwoAndSaysSoInTheLog) {
    const StoredSize& row = GetParam();
    StartServer();
    game::PlayerProfile::SetInt(game::ProfileKeys::TypeGame, 0);
    if (row.present) game::PlayerProfile::SetInt(game::ProfileKeys::SizeRoom, row.stored);
    Instance& player = Add();
    ASSERT_TRUE(PumpUntil([&] { return player.InRoom(); })) << player.Text("statusNetworkText");

    EXPECT_EQ(player.client.CurrentRoom()->maxPlayers, row.searched);
    EXPECT_EQ(game::PlayerProfile::GetString(game::ProfileKeys::ModeGame),
              "AvioraTypeGame0SizeRoom" + std::to_string(row.searched));
    // What the searching line, the room manager and the rating read.
    EXPECT_EQ(game::PlayerProfile::GetInt(game::ProfileKeys::SizeRoom), row.searched);
    bool bad = row.searched != row.stored;
    EXPECT_EQ(LoggedSizeFallback(), bad);
    if (bad) {
        std::string value = std::to_string(row.stored);
        bool named = false;
        for (const std::string& line : engine::RecentLogLines())
            named = named || line.find("\"SizeRoom\" holds " + value) != std::string::npos;
        EXPECT_TRUE(named) << "the log names the key and the value found";
    }
    player.Frame();
    // A char, not "/": GCC 12 at -O3 reports a one-letter literal + std::string as an
    // overlapping copy (a false -Wrestrict).
    EXPECT_NE(player.Text("statusNetworkText").find('/' + std::to_string(row.searched) + "]"),
              std::string::npos)
        << player.Text("statusNetworkText");
}

INSTANTIATE_TEST_SUITE_P(
    Matchmaking, RoomSizeTest,
    testing::Values(StoredSize{"missing", false, 0, 2}, StoredSize{"zero", true, 0, 2},
                    StoredSize{"three", true, 3, 2}, StoredSize{"seven", true, 7, 2},
                    StoredSize{"negative", true, -4, 2}, StoredSize{"four", true, 4, 4},
                    StoredSize{"six", true, 6, 6}),
    [](const auto& info) { return std::string(info.param.name); });
