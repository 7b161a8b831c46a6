// The game as a player without a pointer finds it, in a headless process of its own driven by
// navigation steps alone: into the settings, a change, back out, and into a race; and the
// full-screen switch remembered for the next start.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/prefs/TempDir.h"
#include "frontend/GameProcess.h"

namespace {

constexpr std::chrono::seconds kLimit(120);

class MenuByKeys : public testing::Test {
  protected:
    testing_support::TempDir dir;

    nlohmann::json Run(const std::string& script, const std::string& seconds) {
        std::string input = dir.File("script.txt");
        std::ofstream(input) << script;
        auto run = testing_support::StartProgram(
            {AVIORA_BINARY, "--headless", "--scene", "Menu", "--profile", dir.File("profile.db"),
             "--pref", "FirstPlayername=s:OK", "--input", input, "--seconds", seconds, "--state"});
        return testing_support::FinishState(run, kLimit);
    }
};

// The menu's first screen in reading order: EDIT, RANKING, MORE GAMES, SETTINGS, NEXT TYPE,
// FACE, PLAY. The fade-in is over after a second.
constexpr const char* kToTheSettings =
    "1.5 nav down      # the focus shows on EDIT\n"
    "1.6 nav next\n"
    "1.7 nav next\n"
    "1.8 nav next      # SETTINGS\n"
    "1.9 nav submit    # the panel opens on QUALITY\n";

TEST_F(MenuByKeys, StepsAloneChangeASettingGoBackAndStartARace) {
    nlohmann::json state = Run(std::string(kToTheSettings) +
                                   "2.0 nav down      # the render scale\n"
                                   "2.1 nav right     # a tenth more\n"
                                   "2.2 nav cancel    # back on SETTINGS\n"
                                   "2.3 nav next\n"
                                   "2.4 nav next\n"
                                   "2.5 nav next      # PLAY\n"
                                   "2.6 nav submit    # the mode panel, on ENDLESS\n"
                                   "2.7 nav submit\n",
                               "5");
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state["scene"], "Gameplay5") << state["log"].dump(1);
    EXPECT_NEAR(state["profile"]["RenderScale"].get<double>(), 0.75, 1e-4);
    EXPECT_EQ(state["profile"]["OfflineMode"], "Endless");
    EXPECT_TRUE(state["focused"].is_null()) << "a running race has nothing to focus";
}

TEST_F(MenuByKeys, TheFullScreenSwitchIsRememberedForTheNextStart) {
    nlohmann::json first = Run(std::string(kToTheSettings) +
                                   "2.0 nav down\n"
                                   "2.1 nav down\n"
                                   "2.2 nav down\n"
                                   "2.3 nav down\n"
                                   "2.4 nav down      # FULL SCREEN: OFF\n"
                                   "2.6 nav submit\n",
                               "3");
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["focused"], "fullScreenOn") << "the switch's other look keeps the focus";
    EXPECT_EQ(first["fullScreen"], true);
    EXPECT_EQ(first["profile"]["FullScreen"], "OK");

    nlohmann::json next = Run("", "1.5");
    ASSERT_TRUE(next.is_object());
    EXPECT_EQ(next["fullScreen"], true);
}

}  // namespace
