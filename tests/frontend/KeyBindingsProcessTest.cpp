// Keys of one's own across runs of the real game: a key chosen on the CONTROLS panel is in the
// profile file, and the next run plays the tap with it while the key it replaced does nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/prefs/TempDir.h"
#include "frontend/GameProcess.h"

namespace {

constexpr std::chrono::seconds kLimit(120);

nlohmann::json RunGame(testing_support::TempDir& dir, const std::string& scene,
                       const std::string& script, const std::string& seconds) {
    std::string input = dir.File("input.txt");
    std::ofstream(input) << script;
    return testing_support::FinishState(
        testing_support::StartProgram({AVIORA_BINARY, "--headless", "--scene", scene, "--profile",
                                       dir.File("profile.db"), "--pref", "FirstPlayername=s:OK",
                                       "--set", "ads.fillRate=0", "--input", input, "--seconds",
                                       seconds, "--state"}),
        kLimit);
}

}  // namespace

TEST(KeyBindingsProcess, AKeyChosenInTheMenuPlaysInTheNextRunAndTheOldKeyNoLonger) {
    testing_support::TempDir dir;
    nlohmann::json menu = RunGame(dir, "Menu",
                                  "1.5 click PanelSetting\n"
                                  "2.0 click PanelControls\n"
                                  "2.5 click buttonKeyH\n"
                                  "3.0 rawkey Space\n",
                                  "4");
    ASSERT_TRUE(menu.is_object());
    EXPECT_EQ(menu["profile"]["KeyBindingH"], "Space");
    EXPECT_EQ(menu["texts"]["keyTextH"], "SPACE");

    struct Case {
        const char* key;
        const char* status;
    } cases[] = {{"H", "Ready"}, {"Space", "Playing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        nlohmann::json race =
            RunGame(dir, "Gameplay1", std::string("1.0 rawkey ") + c.key + "\n", "2");
        ASSERT_TRUE(race.is_object());
        ASSERT_EQ(race["birds"].size(), 1u);
        EXPECT_EQ(race["birds"][0]["statusPlayer"], c.status);
    }
}
