// The whole offline loop of a first session: splash, the menu on a fresh profile, a "DASHING"
// Endless race to its result, and back to a menu that shows what the race earned. Once in-process
// and once through the headless runner, the way a bot or a bug report drives the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/prefs/TempDir.h"
#include "engine/ui/Image.h"
#include "game/menu/DynamicResolution.h"
#include "game/menu/MenuFixture.h"
#include "game/menu/SoundManager.h"

using namespace game;

namespace {

class MenuLoop : public testing_support::MenuFixture {};

}  // namespace

TEST_F(MenuLoop, SplashMenuRaceResultAndBackToAFreshlyStartedMenu) {
    Start("Splash");
    Seconds(6.2);
    ASSERT_EQ(Scene(), "Menu");
    engine::GameObject* firstSound = &SoundManager::Instance->gameObject();
    DynamicResolution* firstScale = DynamicResolution::Instance.Get();
    ASSERT_NE(firstScale, nullptr);
    Seconds(1.1);
    // A new player meets the name panel, not the app-open advertisement loaded during the splash.
    ASSERT_FALSE(Visible("adOverlay"));
    ASSERT_TRUE(Visible("panelEnterName"));
    Click("inputField");
    world->input().Text("Zoë");
    Frames(1);
    Click("buttonSubmit");
    Click("ChangeTypeGame");
    ASSERT_EQ(TextOf("nameTypeGame1"), "DASHING");
    Click("buttonStart");
    Click("buttonEndless");
    Seconds(1.1);
    ASSERT_EQ(Scene(), "Gameplay1");
    EXPECT_EQ(SoundManager::Instance.Get(), firstSound->GetComponent<SoundManager>())
        << "the run-long sound manager came along";

    Seconds(1.2);
    Tap();
    Seconds(4);  // one hop, then down to the ground
    ASSERT_TRUE(Visible("endGamePanel"));
    int coins = PlayerProfile::GetInt("Coin");
    EXPECT_GT(coins, 0);
    Click("buttonMenuEndless");
    Frames(1);
    ASSERT_EQ(Scene(), "Menu");
    Seconds(1.2);
    EXPECT_EQ(TextOf("coinText"), std::to_string(coins));
    EXPECT_EQ(TextOf("namePlayerText"), "Zoë");
    EXPECT_EQ(TextOf("nameTypeGame1"), "DASHING");
    EXPECT_EQ(TextOf("eloText"), "ELO: 1000[+0]");
    EXPECT_FALSE(Visible("panelEnterName"));
    EXPECT_FALSE(Visible("adOverlay")) << "nor later in the first run";
    EXPECT_FALSE(Visible("panelModeGame"));
    EXPECT_FALSE(Object("bgTranstation")->GetComponent<engine::Image>()->enabled());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(world->FindObjectsOfType<SoundManager>(true).size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<DynamicResolution>(true).size(), 1u);
    EXPECT_EQ(DynamicResolution::Instance.Get(), firstScale);
    // The menu takes presses again.
    Click("buttonStart");
    EXPECT_TRUE(Visible("panelModeGame"));
}

TEST(MenuLoopHeadless, AScriptedFirstSessionThroughTheGameProgram) {
    testing_support::TempDir dir;
    std::string script = dir.File("session.txt");
    std::ofstream(script) << "# splash, then the name panel of a fresh profile\n"
                             "7.5  click inputField\n"
                             "7.6  text Zoë\n"
                             "7.7  click buttonSubmit\n"
                             "7.9  click ChangeTypeGame\n"
                             "8.1  click buttonStart\n"
                             "8.3  click buttonEndless\n"
                             "# the race: one hop, then down to the ground\n"
                             "10.8 tap\n"
                             "15.0 click buttonMenuEndless\n";
    std::string command = std::string(AVIORA_BINARY) + " --headless --clock 12:00:00 --profile " +
                          dir.File("profile.db") + " --input " + script +
                          " --seconds 17 --state 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ASSERT_EQ(pclose(pipe), 0) << output;
    // The state is the last line.
    size_t start = output.rfind("\n{");
    nlohmann::json state =
        nlohmann::json::parse(output.substr(start == std::string::npos ? 0 : start + 1));
    EXPECT_EQ(state["scene"], "Menu");
    EXPECT_EQ(state["profile"]["NamePlayer"], "Zoë");
    EXPECT_EQ(state["profile"]["TypeGame"], 0);
    EXPECT_EQ(state["profile"]["OfflineMode"], "Endless");
    int coins = state["profile"]["Coin"];
    EXPECT_GT(coins, 0);
    EXPECT_EQ(state["texts"]["coinText"], std::to_string(coins));
    EXPECT_EQ(state["texts"]["nameTypeGame1"], "DASHING");
    EXPECT_EQ(state["panels"]["panelEnterName"], false);
}
