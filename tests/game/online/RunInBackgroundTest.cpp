// An online scene asks the window to run on in the background (the room and the other peers
// live in real time); every way out of it ends the request, so offline scenes and the menu
// hold still while away again.
#include "engine/app/Application.h"
#include "game/online/OnlineRaceFixture.h"

using namespace online_race_test;
using engine::Application::RunInBackground;
using game::RaceManager;

TEST_F(OnlineRaceTest, AnOnlineSceneRunsInTheBackgroundUntilThePlayerLeavesIt) {
    Choose(3, 2, "Wren");
    ASSERT_FALSE(RunInBackground());
    Peer& peer = Add("Gameplay4Multiplayer");
    EXPECT_TRUE(RunInBackground());

    // PLAY AGAIN reloads the online scene: the old one goes before the new one is built, which
    // asks again.
    peer.world.MakeCurrent();
    RaceManager::Instance->RestartGameOnlineMode();
    peer.Frame();
    EXPECT_EQ(peer.world.activeScene().name, "Gameplay4Multiplayer");
    EXPECT_TRUE(RunInBackground());

    RaceManager::Instance->ExitGame();
    peer.Frame();
    EXPECT_EQ(peer.world.activeScene().name, "Menu");
    EXPECT_FALSE(RunInBackground());

    ASSERT_TRUE(peer.world.LoadSceneNow("Gameplay4"));
    EXPECT_FALSE(RunInBackground()) << "an offline race holds still while away";
    ASSERT_TRUE(peer.world.LoadSceneNow("Gameplay4Multiplayer"));
    EXPECT_TRUE(RunInBackground());
    peers.clear();
    EXPECT_FALSE(RunInBackground()) << "a game that ends leaves the flag as it found it";
}
