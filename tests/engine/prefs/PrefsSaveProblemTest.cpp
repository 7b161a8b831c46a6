// What the store tells a screen about saving: a profile that cannot be opened, or whose writes the
// system refuses, reads as failing with a short reason until the refused values reach the file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/ProfileFiles.h"
#include "engine/prefs/RefusedWrites.h"
#include "engine/prefs/TempDir.h"

namespace {

using engine::PrefsStore;
using testing_support::LogMentions;
using testing_support::RefusedWrites;
using testing_support::TempDir;

TEST(PrefsSaveProblemTest, ARefusedWriteIsToldUntilTheFileTakesItWithTheNextWrite) {
    TempDir dir;
    std::string path = dir.File("profile.db");
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(path));
        EXPECT_FALSE(store.WriteFailed());
        store.SetInt("Coin", 1);
        EXPECT_FALSE(store.WriteFailed());

        engine::ClearRecentLog();
        {
            RefusedWrites refused;
            if (!refused.active()) GTEST_SKIP() << "the file size limit cannot be set here";
            store.SetInt("Coin", 2);
            store.SetString("NamePlayer", "Robin");
        }
        EXPECT_TRUE(store.WriteFailed());
        EXPECT_FALSE(store.SaveProblem().empty());
        EXPECT_EQ(store.GetInt("Coin"), 2) << "the value holds for this run";
        EXPECT_TRUE(LogMentions("could not store 'Coin' in '" + path + "'"))
            << "the log names the file";

        store.SetString("NamePlayer", "Wren");
        EXPECT_FALSE(store.WriteFailed()) << "the file took the next write, and the refused one";
        EXPECT_TRUE(store.SaveProblem().empty());
    }
    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.GetInt("Coin"), 2) << "the refused value was stored after all";
    EXPECT_EQ(reopened.GetString("NamePlayer"), "Wren") << "the newer value of a key wins";
}

// One value the file keeps refusing (a trigger stands in for whatever refuses it) never holds
// later writes back, and the store keeps saying that not everything is saved.
TEST(PrefsSaveProblemTest, AValueTheFileKeepsRefusingHoldsNoOtherWriteBack) {
    TempDir dir;
    std::string path = dir.File("profile.db");
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(path));
        store.SetInt("Coin", 1);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = "
                               "'CountRateGame' BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        store.SetInt("CountRateGame", 1);
        ASSERT_TRUE(store.WriteFailed());
        store.SetInt("Coin", 5);
        EXPECT_TRUE(store.WriteFailed()) << "CountRateGame is still not saved";
    }
    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.GetInt("Coin"), 5);
    EXPECT_FALSE(reopened.GetInt("CountRateGame"));
}

TEST(PrefsSaveProblemTest, AProfileThatCannotBeOpenedIsToldFromTheStart) {
    TempDir dir;
    std::ofstream(dir.File("plain")) << "a file, not a folder";
    std::filesystem::create_directory(dir.File("folder"));
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"its folder is a file", dir.File("plain/profile.db")},
        {"the path is a folder", dir.File("folder")},
        {"no path", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsStore store;
        EXPECT_FALSE(store.Open(c.path));
        EXPECT_TRUE(store.WriteFailed());
        EXPECT_FALSE(store.SaveProblem().empty());
        store.SetInt("Coin", 4);
        EXPECT_EQ(store.GetInt("Coin"), 4);
        EXPECT_TRUE(store.WriteFailed()) << "a write kept in memory saves nothing";
        store.Close();
        EXPECT_FALSE(store.WriteFailed()) << "a closed store has nothing to tell";
    }
}

}  // namespace
