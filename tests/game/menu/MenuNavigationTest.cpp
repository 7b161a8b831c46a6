// The menus and the race panels without a pointer: the back key and Cancel close every menu
// panel and only then ask to quit, and in a running race the steps stay out of the bird's way
// until a panel opens.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/UiSystem.h"
#include "game/menu/MenuFixture.h"

using namespace game;

namespace {

class MenuNavigation : public testing_support::MenuFixture {
  protected:
    void Step(engine::NavKey key) {
        world->input().Navigate(key);
        Frames(1);
    }
    std::string Focused() {
        auto* ui = world->FindModule<engine::UiSystem>();
        engine::Selectable* focus = ui ? ui->navigationFocus() : nullptr;
        return focus ? focus->name() : "";
    }
};

TEST_F(MenuNavigation, TheBackKeyAndCancelCloseEveryPanelBeforeTheMenuAsksToQuit) {
    PlayerProfile::SetString("FirstPlayername", "OK");
    StartMenu();
    struct Case {
        const char* open;             // what the player presses
        std::vector<const char*> up;  // the panels that then show, the topmost last
    } cases[] = {
        {"PanelSetting", {"panelSetting"}},
        {"PanelMoreGames", {"panelMoreGames", "panelPopupAds"}},
        {"buttonStart", {"panelModeGame"}},
        {"PanelEnterName", {"panelEnterName"}},
    };
    for (bool byKey : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.open) + (byKey ? " / Escape" : " / Cancel"));
            Click(c.open);
            std::vector<const char*> up = c.up;
            // The featured game pops up over the list only the first time in a visit.
            if (!byKey && up.back() == std::string("panelPopupAds")) up.pop_back();
            for (const char* panel : up) ASSERT_TRUE(Visible(panel)) << panel;
            for (size_t i = up.size(); i-- > 0;) {
                if (byKey) {
                    Key(engine::KeyCode::Escape);
                    Frames(2);
                } else {
                    Step(engine::NavKey::Cancel);
                }
                EXPECT_FALSE(Visible(up[i])) << up[i];
                for (size_t below = 0; below < i; ++below) EXPECT_TRUE(Visible(up[below]));
                EXPECT_FALSE(Visible("panelExitGame"));
            }
        }
    }
    // The level grid lies over the mode panel: one press each.
    Click("buttonStart");
    Click("PanelLevelMode");
    Key(engine::KeyCode::Escape);
    Frames(2);
    EXPECT_FALSE(Visible("panelLevelMode"));
    EXPECT_TRUE(Visible("panelModeGame"));
    Step(engine::NavKey::Cancel);
    EXPECT_FALSE(Visible("panelModeGame"));

    // The main screen itself: the exit question, which the back key leaves alone and Cancel
    // answers with STAY.
    Key(engine::KeyCode::Escape);
    Frames(2);
    ASSERT_TRUE(Visible("panelExitGame"));
    Key(engine::KeyCode::Escape);
    Frames(2);
    EXPECT_TRUE(Visible("panelExitGame"));
    Step(engine::NavKey::Down);
    EXPECT_EQ(Focused(), "buttonCloseExitGame") << "the safe answer has the focus";
    Step(engine::NavKey::Cancel);
    EXPECT_FALSE(Visible("panelExitGame"));
    EXPECT_EQ(Scene(), "Menu");
}

TEST_F(MenuNavigation, StepsLeaveARunningRaceAloneAndWorkInThePausePanel) {
    Start("Gameplay1");
    Seconds(2);
    ASSERT_EQ(engine::Time::timeScale(), 1.f);
    for (engine::NavKey key : {engine::NavKey::Down, engine::NavKey::Submit, engine::NavKey::Next,
                               engine::NavKey::Submit, engine::NavKey::Cancel})
        Step(key);
    EXPECT_EQ(Focused(), "");
    EXPECT_FALSE(Visible("pauseGamePanel"));
    EXPECT_FALSE(Visible("endGamePanel"));
    EXPECT_EQ(engine::Time::timeScale(), 1.f);

    Key(engine::KeyCode::Escape);
    Frames(2);
    ASSERT_TRUE(Visible("pauseGamePanel"));
    Step(engine::NavKey::Down);
    EXPECT_EQ(Focused(), "buttonResume");
    Step(engine::NavKey::Down);
    EXPECT_EQ(Focused(), "buttonRestart");
    Step(engine::NavKey::Cancel);
    EXPECT_FALSE(Visible("pauseGamePanel"));
    Frames(2);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(Focused(), "") << "nothing left to focus over the race";
}

}  // namespace
