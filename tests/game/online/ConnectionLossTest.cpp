// A server that goes away, or never answers, as a player of an online race scene meets it: the
// status line says why in words, the search stops, the pause panel opens with RETRY and MENU,
// and RETRY searches anew once a server is back.
#include <string>

#include "FreePort.h"
#include "engine/time/Time.h"
#include "engine/ui/UiQueries.h"
#include "game/online/ConnectionLoss.h"
#include "game/online/OnlineRaceFixture.h"

using namespace online_race_test;
using game::RaceManager;
using Cause = net::DisconnectCause;

namespace {

bool Visible(Peer& peer, const std::string& name) {
    return peer.world.Find(name) != nullptr;  // finds active objects only
}

// What the player is offered once the connection has gone.
void ExpectLossPanel(Peer& peer, const std::string& reason) {
    EXPECT_TRUE(Visible(peer, "pauseGamePanel"));
    EXPECT_EQ(peer.Text("connectionLostReasonText"), reason);
    EXPECT_TRUE(Visible(peer, "buttonRetry"));
    EXPECT_TRUE(Visible(peer, "buttonMenu"));
    for (const char* gone : {"pauseTitle", "buttonResume", "buttonRestart"})
        EXPECT_FALSE(Visible(peer, gone)) << gone;
    // Online the pause panel never stops time.
    peer.world.MakeCurrent();
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

}  // namespace

TEST(ConnectionLossReason, EveryCauseTheClientKnowsHasThePlayersWords) {
    struct Row {
        Cause cause;
        const char* words;
    };
    for (Row row : {Row{Cause::None, ""}, Row{Cause::DisconnectByClientLogic, ""},
                    Row{Cause::ServerShutdown, "THE SERVER STOPPED"},
                    Row{Cause::ServerUnreachable, "NO ANSWER FROM THE SERVER"},
                    Row{Cause::ConnectionLost, "NO ANSWER FROM THE SERVER"},
                    Row{Cause::ServerFull, "THE SERVER IS FULL"},
                    Row{Cause::WrongProtocolVersion, "THE SERVER RUNS ANOTHER VERSION"},
                    Row{Cause::InvalidApplication, "THE SERVER DOES NOT HOST AVIORA"},
                    Row{Cause::ProtocolViolation, "THE SERVER REFUSED OUR MESSAGES"},
                    Row{Cause::LimitExceeded, "TOO MUCH TRAFFIC FOR THE SERVER"},
                    Row{Cause::IdleTimeout, "SENT AWAY FOR BEING IDLE"},
                    Row{Cause::SpawnTimeout, "THE ROOM GAVE UP WAITING FOR US"}})
        EXPECT_EQ(game::ConnectionLossReason(row.cause), row.words)
            << net::DisconnectCauseName(row.cause);
}

TEST_F(OnlineRaceTest, AServerThatStopsDuringTheSearchIsShownTheTimerStopsAndRetrySearchesAnew) {
    Choose(0, 2);
    Peer& peer = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(
        PumpUntil([&] { return peer.Status() == RaceManager::StatusGame::SearchingForPlayer; }));
    ASSERT_TRUE(PumpUntil([&] { return peer.Race()->timeSearching > 0.2f; }));
    uint16_t port = server->Port();
    server->Stop();  // a clean stop: the server says goodbye to its clients

    ASSERT_TRUE(PumpUntil([&] { return peer.Text("statusNetworkText") == "THE SERVER STOPPED"; }))
        << peer.Text("statusNetworkText");
    ExpectLossPanel(peer, "THE SERVER STOPPED");
    EXPECT_FALSE(Visible(peer, "timeSearchingForPlayer")) << "nobody is being waited for";
    float searched = peer.Race()->timeSearching;
    EXPECT_GT(searched, 0.2f);
    PumpFor(std::chrono::milliseconds(500));
    EXPECT_EQ(peer.Race()->timeSearching, searched);
    EXPECT_EQ(peer.Text("statusNetworkText"), "THE SERVER STOPPED");
    EXPECT_EQ(peer.Status(), RaceManager::StatusGame::SearchingForPlayer);

    // Closed, the panel comes back with Escape in the same form.
    peer.world.MakeCurrent();
    ASSERT_TRUE(engine::ClickByName(peer.world, "buttonClosePause"));
    ASSERT_TRUE(PumpUntil([&] { return !Visible(peer, "pauseGamePanel"); }));
    EXPECT_EQ(peer.Text("statusNetworkText"), "THE SERVER STOPPED");

    // A server is back on the same port: RETRY connects there and searches anew.
    net::ServerSettings settings;
    settings.port = port;
    server = std::make_unique<net::RoomServer>(settings);
    ASSERT_TRUE(server->Start());
    peer.world.input().KeyDown(engine::KeyCode::Escape);
    peer.world.input().KeyUp(engine::KeyCode::Escape);
    ASSERT_TRUE(PumpUntil([&] { return Visible(peer, "buttonRetry"); }));
    peer.world.MakeCurrent();
    ASSERT_TRUE(engine::ClickByName(peer.world, "buttonRetry"));
    ASSERT_TRUE(PumpUntil([&] {
        return peer.client.InRoom() &&
               peer.Text("statusNetworkText").rfind("SEARCHING FOR PLAYER [1/2]", 0) == 0;
    })) << peer.Text("statusNetworkText");
    EXPECT_FALSE(Visible(peer, "pauseGamePanel"));
}

TEST_F(OnlineRaceTest, AServerThatNeverAnswersSaysSoWithRetryInPlaceOfTheConnectingDots) {
    net::ClientSettings unserved;
    unserved.serverPort = testing_support::FreeLoopbackPort();
    net::RoomClient::DefaultSettings() = unserved;
    Choose(0, 2);
    Peer& peer = Add("Gameplay1Multiplayer");
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(peer.Text("statusNetworkText").rfind(" Connecting To Master", 0), 0u);

    ASSERT_TRUE(PumpUntil([&] {
        return peer.Text("statusNetworkText") == "NO ANSWER FROM THE SERVER";
    })) << peer.Text("statusNetworkText");
    ExpectLossPanel(peer, "NO ANSWER FROM THE SERVER");
    EXPECT_EQ(peer.Status(), RaceManager::StatusGame::Nothing);
    bool logged = false;
    for (const std::string& line : engine::RecentLogLines())
        logged = logged || line.find("ServerUnreachable") != std::string::npos;
    EXPECT_TRUE(logged) << "the log keeps the technical cause";
}
