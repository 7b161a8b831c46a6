// The store within one process: kinds, exact round trips through the file, and the process-wide
// store before anything was opened.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

#include "engine/app/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/TempDir.h"

namespace {

using engine::PrefKind;
using engine::PrefsStore;
using testing_support::TempDir;

// A plain substring search through at most 500 log lines. A test that expects a text to be missing
// relies on the log having been cleared beforehand.
bool LogMentions(const std::string& text) {
    for (const std::string& line : engine::RecentLogLines(500)) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

// Any two NaNs count as equal, whatever their payload bits, because == would be false even for the
// same NaN. All other values must agree in every bit.
bool SameFloat(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;  // tells -0 from +0
}

// The path is initialised from the folder, so the folder has to be declared first: members are
// built in the order of their declaration. No file is made here, and each test opens the store
// itself.
class PrefsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::ClearRecentLog(); }
    TempDir dir;
    std::string path = dir.File("profile.db");
};

TEST_F(PrefsStoreTest, FreshFileReadsEmptyAndMakesItsFolders) {
    // Neither a nor a/b exists yet, so Open has to create both before it can create the file.
    std::string nested = dir.File("a/b/profile.db");
    PrefsStore store;
    ASSERT_TRUE(store.Open(nested));
    EXPECT_EQ(store.Path(), nested);
    EXPECT_TRUE(std::filesystem::is_regular_file(nested));
    // An absent key gives an empty optional and not a default, so a caller can tell a key that was
    // never set from a stored 0.
    EXPECT_FALSE(store.GetInt("Coin"));
    EXPECT_FALSE(store.GetFloat("Coin"));
    EXPECT_FALSE(store.GetString("Coin"));
    EXPECT_TRUE(store.All().empty());
}

TEST_F(PrefsStoreTest, AnotherKindReadsAbsentAndAWriteOfAnotherKindReplaces) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(path));
        store.SetInt("Key", 7);
        // A value answers only to the getter of its own kind: the 7 is not turned into 7.0 or "7".
        EXPECT_FALSE(store.GetFloat("Key"));
        EXPECT_FALSE(store.GetString("Key"));
        store.SetString("Key", "seven");
        EXPECT_FALSE(store.GetInt("Key"));
        EXPECT_EQ(store.GetString("Key"), "seven");
    }
    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_FALSE(reopened.GetInt("Key"));
    EXPECT_EQ(reopened.GetString("Key"), "seven");
    // One entry is left, so the string took the place of the int under the same key and was not
    // stored beside it.
    ASSERT_EQ(reopened.All().size(), 1u);
    EXPECT_EQ(reopened.All()[0].kind, PrefKind::String);
}

// Every value must come back bit for bit, from the cache and from the file after a reopen.
TEST_F(PrefsStoreTest, ValuesRoundTripExactlyThroughTheFile) {
    const std::vector<int32_t> ints = {std::numeric_limits<int32_t>::min(), -1, 0,
                                       std::numeric_limits<int32_t>::max()};
    // These are values that a trip through text or another number type easily changes: 0.1f has no
    // exact binary form, -0 can lose its sign, and the smallest denormal can become 0. SQLite
    // stores a bound NaN as NULL, so that one takes more than a plain number column.
    const std::vector<float> floats = {0.1f,
                                       -0.0f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()};
    // The empty string has to come back as present and empty, not as absent. The length 10 keeps
    // the NUL and what follows it (3 + 1 + 6 characters), the quoted SQL must be stored as mere
    // text, and the last string is 1048576 bytes long.
    const std::vector<std::string> strings = {"",
                                              "PLAYER#4711",
                                              "Ærø – 鳥 🐦",
                                              std::string("nul\0inside", 10),
                                              "\xff\xfe not UTF-8 \xc3",
                                              "'); DROP TABLE prefs; --",
                                              std::string(1 << 20, 'x')};
    auto key = [](const char* kind, size_t i) { return std::string(kind) + std::to_string(i); };
    auto expectAll = [&](const PrefsStore& store) {
        for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.GetInt(key("i", i)), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) {
            std::optional<float> value = store.GetFloat(key("f", i));
            // Guards the dereference below. It leaves only this lambda, so after a missing value
            // the test itself goes on.
            ASSERT_TRUE(value) << i;
            EXPECT_TRUE(SameFloat(*value, floats[i])) << i << ": " << *value;
        }
        for (size_t i = 0; i < strings.size(); ++i) {
            EXPECT_EQ(store.GetString(key("s", i)), strings[i]) << i;
        }
        // Keys are case-sensitive and may be any text too.
        EXPECT_EQ(store.GetInt("coin"), 1);
        EXPECT_EQ(store.GetInt("Coin"), 2);
        EXPECT_EQ(store.GetString("ключ 'quoted'"), "v");
    };
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(path));
        for (size_t i = 0; i < ints.size(); ++i) store.SetInt(key("i", i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) store.SetFloat(key("f", i), floats[i]);
        for (size_t i = 0; i < strings.size(); ++i) store.SetString(key("s", i), strings[i]);
        store.SetInt("coin", 1);
        store.SetInt("Coin", 2);
        store.SetString("ключ 'quoted'", "v");
        expectAll(store);
    }
    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    expectAll(reopened);
    EXPECT_FALSE(LogMentions("[error]"));
}

TEST_F(PrefsStoreTest, AllListsEveryValueSortedByKey) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetString("b", "text");
    store.SetInt("a", 3);
    store.SetFloat("C", 1.5f);
    std::vector<PrefsStore::Entry> all = store.All();
    // Keys are ordered by their bytes, so the capital C (67) comes before a (97) and b (98),
    // although b was written first. The size is asserted because the lines below index up to 2.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].key, "C");
    EXPECT_EQ(all[0].kind, PrefKind::Float);
    EXPECT_EQ(all[0].floatValue, 1.5f);
    EXPECT_EQ(all[1].key, "a");
    EXPECT_EQ(all[1].kind, PrefKind::Int);
    EXPECT_EQ(all[1].intValue, 3);
    EXPECT_EQ(all[2].key, "b");
    EXPECT_EQ(all[2].kind, PrefKind::String);
    EXPECT_EQ(all[2].stringValue, "text");
}

// Rows this version cannot read (edited by hand, or from a newer game) are skipped, not fatal,
// and stay in the file.
TEST_F(PrefsStoreTest, UnreadableRowsAreSkippedWithAWarning) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(path));
        store.SetInt("Coin", 5);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The first number is 2 to the 40th, far past 2147483647, the greatest value an int32_t can
    // hold. The other row has a harmless value but a kind that the store does not read. Both go in
    // over a plain SQLite connection, after the store that made the table is gone.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES ('Huge', 'int', 1099511627776);"
                           "INSERT INTO prefs VALUES ('Odd', 'bool', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("Coin"), 5);
    EXPECT_FALSE(store.GetInt("Huge"));
    EXPECT_FALSE(store.GetInt("Odd"));
    EXPECT_TRUE(LogMentions("'Huge'"));
    EXPECT_TRUE(LogMentions("'Odd'"));
}

// A batch's writes read back at once and reach the file together, when the outermost one ends.
TEST_F(PrefsStoreTest, BatchedWritesReachTheFileAsTheOutermostBatchEnds) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    // Opens another store on each call, so the answer comes from the file and not from the memory
    // of the store that holds the batch.
    auto inFile = [&](const char* key) {
        PrefsStore other;
        EXPECT_TRUE(other.Open(path));
        return other.GetInt(key).has_value();
    };
    {
        PrefsStore::Batch outer(store);
        store.SetInt("Coin", 5);
        {
            PrefsStore::Batch inner(store);
            store.SetInt("CountRateGame", 1);
            // Replaces the 5 set by the outer batch, so 6 is the value that has to reach the file
            // in the end.
            store.SetInt("Coin", 6);
        }
        EXPECT_EQ(store.GetInt("Coin"), 6);
        EXPECT_EQ(store.GetInt("CountRateGame"), 1);
        // The inner batch has already ended here, yet the file must not show its writes: only the
        // end of the outer one stores them.
        EXPECT_FALSE(inFile("Coin"));
        EXPECT_FALSE(inFile("CountRateGame"));
    }
    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.GetInt("Coin"), 6);
    EXPECT_EQ(reopened.GetInt("CountRateGame"), 1);
    EXPECT_FALSE(LogMentions("[error]"));
}

TEST(PrefsStoreCurrentTest, WritesBeforeAnyOpenLiveInMemoryWithAWarning) {
    PrefsStore& store = PrefsStore::Current();
    store.Close();
    engine::ClearRecentLog();
    EXPECT_FALSE(store.GetInt("Coin"));
    store.SetInt("Coin", 3);
    EXPECT_EQ(store.GetInt("Coin"), 3);
    EXPECT_TRUE(store.Path().empty());
    EXPECT_TRUE(LogMentions("[warning] profile: 'Coin' written before any profile file"));
    EXPECT_TRUE(store.WriteFailed()) << "nothing is saved";
    store.Close();
}

TEST(PrefsStoreDefaultPathTest, FollowsTheXdgDataFolder) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", "/home/p", "/data/aviora/profile.db"},
        {nullptr, "/home/p", "/home/p/.local/share/aviora/profile.db"},
        {"", "/home/p", "/home/p/.local/share/aviora/profile.db"},
        {"relative/dir", "/home/p", "/home/p/.local/share/aviora/profile.db"},
    };
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    };
    std::optional<std::string> dataHome = saved("XDG_DATA_HOME");
    std::optional<std::string> home = saved("HOME");
    for (const Case& c : cases) {
        restore("XDG_DATA_HOME",
                c.dataHome ? std::optional<std::string>(c.dataHome) : std::nullopt);
        restore("HOME", std::string(c.home));
        EXPECT_EQ(PrefsStore::DefaultPath(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
        EXPECT_TRUE(PrefsStore::HasDataFolder());
    }
    // No data folder at all: the working folder's file, as always, but named in full.
    for (const char* noHome : {static_cast<const char*>(nullptr), ""}) {
        restore("XDG_DATA_HOME", std::string("relative/dir"));
        restore("HOME", noHome ? std::optional<std::string>(noHome) : std::nullopt);
        EXPECT_EQ(PrefsStore::DefaultPath(),
                  (std::filesystem::current_path() / "profile.db").string());
        EXPECT_FALSE(PrefsStore::HasDataFolder());
    }
    restore("XDG_DATA_HOME", dataHome);
    restore("HOME", home);
}

}  // namespace

// The log is copied into the file while the store stays open, by the store's own thread: a file
// read without its log (as a copy taken of the bare file would be) catches up with the writes.
TEST_F(PrefsStoreTest, WritesReachTheFileItselfWithoutClosing) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    constexpr int kWrites = 3000;  // a few thousand log pages, past the checkpoint threshold
    // The same key is written each time, so the table keeps one row while the log grows, and the
    // value found in the file tells how far it has caught up.
    for (int i = 1; i <= kWrites; ++i) store.SetInt("Coin", i);

    auto coinInFileAlone = [&]() -> int {
        sqlite3* db = nullptr;
        int coin = -1;
        // With immutable=1 SQLite takes no locks and ignores the log, so it sees the main file
        // alone. If the open, the query or the step fails, the result stays -1 and the caller
        // tries again.
        std::string uri = "file://" + path + "?immutable=1";
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* row = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'Coin'", -1, &row,
                                   nullptr) == SQLITE_OK &&
                sqlite3_step(row) == SQLITE_ROW)
                coin = sqlite3_column_int(row, 0);
            // Finalizing a null statement does nothing, so this also holds after a failed prepare.
            // The statement has to go before the connection, which would otherwise refuse to
            // close.
            sqlite3_finalize(row);
        }
        sqlite3_close(db);
        return coin;
    };
    // Once the log fills, the background checkpoint copies what it holds; on a busy machine
    // that may take a while, so wait for it within a generous bound.
    int seen = -1;
    // Up to 1000 tries with 10 ms between them give the checkpoint about 10 seconds. The bound is
    // 1000 and not 3000 because the newest writes may still be only in the log.
    for (int tries = 0; tries < 1000 && seen < 1000; ++tries) {
        seen = coinInFileAlone();
        if (seen < 1000) usleep(10000);
    }
    EXPECT_GE(seen, 1000);
    EXPECT_EQ(store.GetInt("Coin"), kWrites);
}
