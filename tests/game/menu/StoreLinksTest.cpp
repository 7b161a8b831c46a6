// The store table: which identifiers make a link, settings over defaults, and what never opens.
#include <gtest/gtest.h>

#include <set>

#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "game/content/PromotedGames.h"
#include "game/menu/StoreLinks.h"

using namespace game;

namespace {

// Opens store links without leaving the test: SetUp installs a handler that only records the URL
// in opened and reports success, so a test can compare that string with the link it expects. The
// handler captures this fixture, so TearDown has to remove it before the fixture goes away.
// Clearing the settings there keeps a replaced identifier from reaching a later test.
struct StoreTable : testing::Test {
    std::shared_ptr<const StoreLinks> links = content::MakeStoreLinks();
    std::string opened;
    void SetUp() override {
        engine::Application::SetOpenUrlHandler([this](const std::string& url) {
            opened = url;
            return true;
        });
    }
    void TearDown() override {
        engine::Application::SetOpenUrlHandler(nullptr);
        engine::Settings::Clear();
    }
};

}  // namespace

TEST_F(StoreTable, HasFiftySevenDistinctStoreIdentifiersAndOurOwn) {
    ASSERT_EQ(links->defaultGameIds.size(), 57u);
    std::set<std::string> distinct(links->defaultGameIds.begin(), links->defaultGameIds.end());
    EXPECT_EQ(distinct.size(), 57u);
    for (int i = 0; i < 57; ++i) EXPECT_TRUE(StoreLinks::IsStoreId(links->GameId(i))) << i;
    EXPECT_TRUE(StoreLinks::IsStoreId(links->OwnId()));
    EXPECT_EQ(content::PromotedGameNames().size(), 57u);
    EXPECT_EQ(content::PromotedGameCovers().size(), 57u);
}

TEST_F(StoreTable, OnlyEntriesZeroToFiftySixOpen) {
    EXPECT_TRUE(links->OpenGame(56));
    EXPECT_EQ(opened, StoreLinks::PageUrl(links->defaultGameIds[56]));
    for (int outside : {-1, 57, 2147483647}) {
        // Without this, the link opened just before would still be in the string and the check for
        // no link would fail.
        opened.clear();
        EXPECT_FALSE(links->OpenGame(outside));
        EXPECT_EQ(opened, "") << outside;
    }
}

TEST_F(StoreTable, SettingsReplaceDefaultsButOnlyStoreIdentifiersBecomeLinks) {
    // The table was built before this call, so the test passes only if identifiers are looked up
    // when a link opens.
    engine::Settings::Set("store.game.12", "org.example.frog_hop2");
    engine::Settings::Set("store.self", "org.example.aviora");
    EXPECT_TRUE(links->OpenGame(12));
    EXPECT_EQ(opened, "https://play.google.com/store/apps/details?id=org.example.frog_hop2");
    EXPECT_TRUE(links->OpenOwnPage());
    EXPECT_EQ(opened, "https://play.google.com/store/apps/details?id=org.example.aviora");

    // Each value replaces entry 12 and must be refused outright, with no fallback to the default
    // identifier.
    for (const char* bad : {"", "com.x&referrer=evil", "com.x/../y", "com.x; rm -rf ~", ".com.x",
                            "com.x\n", "com x", "https://evil.example"}) {
        opened.clear();
        engine::Settings::Set("store.game.12", bad);
        EXPECT_FALSE(links->OpenGame(12)) << bad;
        EXPECT_EQ(opened, "") << bad;
    }
}
