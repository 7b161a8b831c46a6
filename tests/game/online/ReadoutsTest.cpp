// The status line, the ping and the frame rate of an online scene, and the status line's hand
// over to the race manager once the client is in a room.
#include <gmock/gmock.h>

#include "FreePort.h"
#include "OnlineFixture.h"

using namespace online_test;
using StatusGame = game::GameManagerGameplay1::StatusGame;

TEST_F(OnlineTest, WhileConnectingTheStatusLineShowsTheStateWithMovingDots) {
    net::ClientSettings unserved;
    // A port nobody serves: the client keeps trying to connect there for seconds.
    unserved.serverPort = testing_support::FreeLoopbackPort();
    net::RoomClient::DefaultSettings() = unserved;
    SetRoomChoice(0, 4);
    Instance& player = Add();

    // Frame n runs at n / 60 s since the scene loaded; the dots change every third of a second.
    struct Step {
        int frame;
        const char* line;
    };
    int done = 0;
    for (Step step : {Step{1, " Connecting To Master"}, Step{30, " Connecting To Master ."},
                      Step{50, " Connecting To Master . ."},
                      Step{70, " Connecting To Master . . ."}, Step{90, " Connecting To Master"}}) {
        for (; done < step.frame; ++done) player.Frame();
        EXPECT_EQ(player.Text("ownStatusNetworkText"), step.line) << "frame " << step.frame;
        EXPECT_EQ(player.Text("statusNetworkText"), step.line) << "frame " << step.frame;
    }
    EXPECT_EQ(game::GameManagerGameplay1::Instance->statusGame, StatusGame::Nothing);
    EXPECT_FALSE(player.world.Find("timeSearchingForPlayer"));
}

TEST_F(OnlineTest, InARoomTheRaceManagerSearchesForPlayersAndTheStatusLineStops) {
    StartServer();
    SetRoomChoice(0, 2);
    Instance& player = Add();
    ASSERT_TRUE(PumpUntil([&] { return player.InRoom(); }));
    player.Frame();

    game::GameManagerGameplay1& race = *game::GameManagerGameplay1::Instance;
    EXPECT_EQ(race.statusGame, StatusGame::SearchingForPlayer);
    EXPECT_TRUE(race.timeSearchingForPlayer->activeSelf());
    EXPECT_FALSE(player.world.FindObjectOfType<game::ShowStatusNetwork>()->enabled());
    EXPECT_EQ(player.Text("ownStatusNetworkText").rfind(" Joined", 0), 0u);
    EXPECT_EQ(player.Text("statusNetworkText").rfind("SEARCHING FOR PLAYER [", 0), 0u);
}

TEST_F(OnlineTest, ReadoutsStartFromNothingMeasured) {
    StartServer();
    SetRoomChoice(0, 2);
    Instance& player = Add();
    // The smoothed frame time starts at 0: a tenth of 1/60 s first, then 0.19 of it.
    player.Frame();
    EXPECT_EQ(player.Text("fpsText"), "FPS: 600");
    EXPECT_EQ(player.Text("pingText"), "PING: 0");
    player.Frame();
    EXPECT_EQ(player.Text("fpsText"), "FPS: 316");
    // Settled: the smoothed time ends a hair under 1/60 s, which the rounding up may show.
    for (int i = 0; i < 200; ++i) player.Frame();
    EXPECT_THAT(player.Text("fpsText"), testing::AnyOf("FPS: 60", "FPS: 61"));

    // Loopback round trips are rounded up to whole milliseconds, so a measured one shows.
    ASSERT_TRUE(PumpUntil([&] { return player.client.Ping() > 0; }));
    player.Frame();
    EXPECT_EQ(player.Text("pingText"), "PING: " + std::to_string(player.client.Ping()));
}
