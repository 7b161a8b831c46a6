// What the headless runner reads and does: click by name, texts, buttons and panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/UiQueries.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

// Clicks, texts, buttons and panels are looked up through engine functions on a canvas with two
// full-size panels, one shown and one inactive. Each panel starts with one button whose listener
// raises a counter. A test asks by name or for a list, steps the frames itself where a click is
// involved, then reads the counters or the returned names.
class UiQueriesTest : public UiFixture {
  protected:
    UiQueriesTest() {
        menuPanel = AddRect("menuPanel", canvasObject, 0, 0, 1920, 1080);
        settingPanel = AddRect("panelSetting", canvasObject, 0, 0, 1920, 1080);
        settingPanel->SetActive(false);
        AddButton("buttonStart", menuPanel, 100, 100)->onClick.AddListener([this] {
            ++menuClicks;
        });
        AddButton("buttonClose", settingPanel, 100, 100)->onClick.AddListener([this] {
            ++closeClicks;
        });
    }
    engine::GameObject* menuPanel;
    engine::GameObject* settingPanel;
    int menuClicks = 0, closeClicks = 0;
};

TEST_F(UiQueriesTest, ClickByNameClicksOnTheSecondFrame) {
    ASSERT_TRUE(engine::ClickByName(world, "buttonStart"));
    Frame();
    EXPECT_EQ(menuClicks, 0);  // pressed
    Frame();
    EXPECT_EQ(menuClicks, 1);  // released over it
}

TEST_F(UiQueriesTest, ClickByNameFindsVisibleObjectsOnly) {
    EXPECT_FALSE(engine::ClickByName(world, "buttonClose"));
    EXPECT_FALSE(engine::ClickByName(world, "noSuchButton"));
    // A click needs two frames to land, so both run here; one queued for the hidden button would
    // show up in closeClicks.
    Frame();
    Frame();
    EXPECT_EQ(closeClicks, 0);

    // Same name in two places: the visible one is meant.
    menuPanel->SetActive(false);
    settingPanel->SetActive(true);
    // This second buttonStart counts into closeClicks, so the two counters tell which of the
    // namesakes was hit.
    AddButton("buttonStart", settingPanel, 600, 600)->onClick.AddListener([this] {
        ++closeClicks;
    });
    ASSERT_TRUE(engine::ClickByName(world, "buttonStart"));
    Frame();
    Frame();
    EXPECT_EQ(closeClicks, 1);
    EXPECT_EQ(menuClicks, 0);
}

TEST_F(UiQueriesTest, ListsTextsButtonsAndPanelsWithWhatIsShown) {
    engine::GameObject* coin = AddRect("coinText", menuPanel, 0, 0, 100, 50);
    coin->AddComponent<engine::Text>()->SetText("250");
    // Only the parent is inactive here, yet that must be enough to keep this text out of
    // ActiveTexts.
    AddRect("eloText", settingPanel, 0, 0, 100, 50)->AddComponent<engine::Text>();

    std::vector<std::string> texts;
    for (const engine::Text* text : engine::ActiveTexts(world)) texts.push_back(text->name());
    EXPECT_EQ(texts, (std::vector<std::string>{"coinText"}));

    std::vector<std::pair<std::string, bool>> buttons;
    for (const engine::Button* button : engine::AllButtons(world))
        buttons.emplace_back(button->name(), button->gameObject().activeInHierarchy());
    // The comparison includes the order, shown button first, and hidden buttons stay listed with
    // false.
    EXPECT_EQ(buttons, (std::vector<std::pair<std::string, bool>>{{"buttonStart", true},
                                                                  {"buttonClose", false}}));

    std::vector<std::pair<std::string, bool>> panels;
    for (const engine::PanelState& panel : engine::Panels(world))
        panels.emplace_back(panel.name, panel.visible);
    // The canvas and the buttons must not turn up as panels.
    EXPECT_EQ(panels, (std::vector<std::pair<std::string, bool>>{{"menuPanel", true},
                                                                 {"panelSetting", false}}));
}

}  // namespace
}  // namespace ui_test
