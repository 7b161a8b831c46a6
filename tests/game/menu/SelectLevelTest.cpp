// The level grid in the menu's level panel: the page it opens on, which levels it offers, paging,
// and the level a button stores.
#include <gtest/gtest.h>

#include "game/menu/MenuFixture.h"
#include "game/menu/SelectLevel.h"
#include "game/profile/ProfileKeys.h"

using namespace game;

namespace {

class LevelGrid : public testing_support::MenuFixture {
  protected:
    SelectLevel* grid = nullptr;

    // Unlocks levels 0 .. unlocked - 1 of "DASHING", makes `current` the next level and opens
    // the level panel.
    void Open(int unlocked, int current) {
        PlayerProfile::SetString(ProfileKeys::FirstPlayername, "OK");
        PlayerProfile::SetString(ProfileKeys::FirstTypeGame, "OK");
        PlayerProfile::SetInt(ProfileKeys::TypeGame, 0);
        for (int level = 0; level < unlocked; ++level)
            PlayerProfile::SetFlag(LevelModeKey(0, level), true);
        PlayerProfile::SetInt(CurrentLevelKey(0), current);
        StartMenu();
        Click("buttonStart");
        Click("PanelLevelMode");
        grid = menu->selectLevel.Get();
        ASSERT_NE(grid, nullptr);
    }
    std::string Labels() {
        std::string labels;
        for (int i = 0; i < 9; ++i) {
            if (i) labels += ' ';
            labels += TextOf("levelNumber" + std::to_string(i));
        }
        return labels;
    }
    std::string Open() {
        std::string open;
        for (int i = 0; i < 9; ++i)
            open += Interactable("buttonLevel" + std::to_string(i)) ? 'o' : '-';
        return open;
    }
};

}  // namespace

TEST_F(LevelGrid, OpensOnThePageOfTheCurrentLevelWithTheUnlockedLevelsEnabled) {
    struct Case {
        int unlocked, current;
        int maxPage, page;
        const char* labels;
        const char* open;
        bool previous, next;
    };
    const Case cases[] = {
        // A fresh profile: level 1 only, no paging.
        {1, 0, 0, 0, "1 2 3 4 5 6 7 8 9", "o--------", false, false},
        // (current + 1) / 9: level 9 being next opens the second page, all of it locked.
        {9, 8, 1, 1, "10 11 12 13 14 15 16 17 18", "---------", true, false},
        {10, 9, 1, 1, "10 11 12 13 14 15 16 17 18", "o--------", true, false},
        {10, 7, 1, 0, "1 2 3 4 5 6 7 8 9", "ooooooooo", false, true},
    };
    for (const Case& c : cases) {
        Open(c.unlocked, c.current);
        std::string what =
            std::to_string(c.unlocked) + " unlocked, current " + std::to_string(c.current);
        EXPECT_EQ(grid->maxPage, c.maxPage) << what;
        EXPECT_EQ(grid->page, c.page) << what;
        EXPECT_EQ(Labels(), c.labels) << what;
        EXPECT_EQ(Open(), c.open) << what;
        EXPECT_EQ(Interactable("buttonPrevious"), c.previous) << what;
        EXPECT_EQ(Interactable("buttonNext"), c.next) << what;
        TearDown();
        SetUp();
    }
}

TEST_F(LevelGrid, PagingStopsAtBothEndsAndRefreshes) {
    Open(20, 0);  // pages 0 to 2
    Click("buttonPrevious");
    EXPECT_EQ(grid->page, 0);
    EXPECT_EQ(TextOf("levelNumber0"), "1");
    Click("buttonNext");
    Click("buttonNext");
    EXPECT_EQ(grid->page, 2);
    EXPECT_EQ(Labels(), "19 20 21 22 23 24 25 26 27");
    EXPECT_EQ(Open(), "oo-------");
    EXPECT_FALSE(Interactable("buttonNext"));
    EXPECT_TRUE(Interactable("buttonPrevious"));
    grid->ButtonNext();
    EXPECT_EQ(grid->page, 2);
}

TEST_F(LevelGrid, ALevelButtonStoresItsLevelAndEntersTheLevelRace) {
    Open(27, 20);
    ASSERT_EQ(grid->page, 2);
    Click("buttonPrevious");
    Click("buttonNext");
    // Each refresh replaced the level it gave the button and kept the race entry of the scene.
    auto* button = Object("buttonLevel4")->GetComponent<engine::Button>();
    EXPECT_EQ(button->onClick.listenerCount(), 1);
    EXPECT_EQ(button->onClick.persistentListenerCount(), 1);
    Click("buttonLevel4");
    EXPECT_EQ(PlayerProfile::GetInt("CurrentLevel0"), 22);
    EXPECT_EQ(PlayerProfile::GetString("OfflineMode"), "Level");
    Seconds(1.2);
    EXPECT_EQ(Scene(), "Gameplay1");
    EXPECT_EQ(TextOf("levelText"), "LEVEL 23");
}

TEST_F(LevelGrid, ChangingTheGameTypeShowsThatTypesLevels) {
    Open(12, 11);
    EXPECT_EQ(grid->page, 1);
    menu->ChangeTypeGame();  // type 1: only its first level
    EXPECT_EQ(grid->maxPage, 0);
    EXPECT_EQ(grid->page, 0);
    EXPECT_EQ(Open(), "o--------");
    EXPECT_EQ(TextOf("nameTypeGame3"), "JUMPING 1");
}
