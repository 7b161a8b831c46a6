// The interstitial shown as a player enters an online race, played in-process against a real
// room server: the race scene loads and looks for a room beneath the ad, and a room that fills
// meanwhile never starts its race without the player.
#include "engine/ads/InterstitialAd.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/time/LocalClock.h"
#include "engine/ui/Image.h"
#include "game/ads/AdManager.h"
#include "game/online/OnlineRaceFixture.h"

using namespace online_race_test;

namespace {

constexpr const char* kBlank = "InterstitialProbeBlank";

class InterstitialOverSearch : public OnlineRaceTest {
  protected:
    void SetUp() override {
        OnlineRaceTest::SetUp();
        closeAds = false;  // the ad is what these tests look at
        if (!engine::SceneRegistry::Global().Find(kBlank))
            engine::SceneRegistry::Global().Register(kBlank, [](engine::World&) {});
    }

    // A player of "DASHING" who has played before, on the menu a minute after the game started,
    // so an interstitial is due, and one loaded; the PLAY button has opened the mode panel.
    Peer& OnTheMenu(int sizeRoom) {
        Choose(0, sizeRoom);
        game::PlayerProfile::SetFlag(game::ProfileKeys::FirstTypeGame, true);
        game::PlayerProfile::SetFlag(game::ProfileKeys::FirstPlayername, true);
        Peer& player = Add(kBlank);
        player.world.clock().SetFixed(12, 0, 59);
        EXPECT_TRUE(player.world.LoadSceneNow("Menu"));
        EXPECT_TRUE(PumpUntil([&] {
            player.world.MakeCurrent();
            engine::GameObject* fade = player.world.Find("bgTranstation");
            auto* image = fade ? fade->GetComponent<engine::Image>() : nullptr;
            bool fadedIn = image && !image->enabled();
            return fadedIn && engine::LocalNow().minute == 1 && game::AdManager::interstitialAd &&
                   game::AdManager::interstitialAd->CanShowAd();
        }));
        Press(player, "buttonStart");
        return player;
    }
    void Press(Peer& peer, const std::string& name) {
        peer.world.MakeCurrent();
        ASSERT_TRUE(engine::ClickByName(peer.world, name)) << name;
        PumpFrames(3);
    }
    static bool AdUp(Peer& peer) { return peer.world.Find("adOverlay") != nullptr; }
};

}  // namespace

TEST_F(InterstitialOverSearch, TheRoomIsSoughtBeneathTheAdAndClosingItFindsTheSearch) {
    Peer& player = OnTheMenu(4);
    Press(player, "buttonOnline4");
    ASSERT_TRUE(AdUp(player)) << "the interstitial was due";

    ASSERT_TRUE(PumpUntil([&] {
        return player.client.InRoom() &&
               player.Status() == game::RaceManager::StatusGame::SearchingForPlayer &&
               player.Text("statusNetworkText").starts_with("SEARCHING FOR PLAYER [1/4]");
    })) << "the online scene connects, makes its bird and searches while the ad is up";
    EXPECT_TRUE(AdUp(player)) << "nobody closed the ad yet";
    EXPECT_EQ(player.client.CurrentRoom()->maxPlayers, 4);

    Press(player, "adCloseButton");
    EXPECT_FALSE(AdUp(player));
    EXPECT_EQ(player.Text("statusNetworkText").rfind("SEARCHING FOR PLAYER [1/4]", 0), 0u)
        << player.Text("statusNetworkText");
}

TEST_F(InterstitialOverSearch, ARoomThatFillsBeneathTheAdClosesItForTheCountdown) {
    Peer& player = OnTheMenu(2);
    Press(player, "buttonOnline2");
    ASSERT_TRUE(AdUp(player));
    ASSERT_TRUE(PumpUntil([&] { return player.client.InRoom(); }));

    engine::ClearRecentLog();
    Peer& other = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(PumpUntil(
        [&] { return player.Status() != game::RaceManager::StatusGame::SearchingForPlayer; }));
    bool sawReady = false;
    ASSERT_TRUE(PumpUntil([&] {
        if (player.Text("statusNetworkText") == "READY") {
            sawReady = true;
            EXPECT_FALSE(AdUp(player)) << "the ad is gone before the countdown shows";
        }
        return player.Status() == game::RaceManager::StatusGame::Playing;
    }));
    EXPECT_TRUE(sawReady);
    EXPECT_FALSE(AdUp(player));
    EXPECT_EQ(other.Status(), game::RaceManager::StatusGame::Playing);
    bool told = false;
    for (const std::string& line : engine::RecentLogLines(500))
        told |= line.find("Interstitial ad closed for the start of the race.") != std::string::npos;
    EXPECT_TRUE(told);
}
