// The store against a hostile world: damaged files, paths that are no file, a second writer
// holding the file, several connections and processes sharing it, and a process killed mid-run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <random>

#include "engine/app/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/ProfileFiles.h"
#include "engine/prefs/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsStore;
using testing_support::LogMentions;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Counts only the databases themselves: the helper drops names ending in -wal or -shm, so a
// damaged profile moved together with its journals still counts as one.
std::vector<fs::path> AsideFiles(const TempDir& dir) {
    return testing_support::AsideFiles(dir.Path());
}

// Works over a connection of its own, apart from any store. The ASSERT_EQ returns from this
// function only, so after a failed open the calling test goes on, with the failure recorded.
void Execute(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The seed is fixed, so the same count yields the same bytes on each call and a failure can be
// repeated.
std::string RandomBytes(size_t count) {
    std::mt19937 random(7);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// A real profile whose table page is then overwritten: the header still says SQLite.
std::string DamagedProfile(const std::string& path) {
    {
        // The inner scope ends the store before the file is read, because writes may still sit in
        // the log beside the file while a store has it open.
        PrefsStore store;
        EXPECT_TRUE(store.Open(path));
        for (int i = 0; i < 50; ++i) store.SetInt("Key" + std::to_string(i), i);
    }
    std::string bytes = ReadBytes(path);
    // The replace below covers offsets 4096 to 8191, so the file has to hold at least 8192 bytes.
    // Offsets 0 to 4095, with the SQLite header, stay as they were.
    EXPECT_GE(bytes.size(), 8192u);
    bytes.replace(4096, 4096, RandomBytes(4096));
    return bytes;
}

// The maker returns the damaged bytes instead of leaving them in place, so the test has a copy to
// compare with the aside file. It may use the path as working space, as DamagedProfile does.
struct DamageCase {
    const char* name;
    std::string (*make)(const std::string& path);
};

class PrefsStoreDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PrefsStoreDamageTest, DamagedFileIsKeptAsideAndAFreshProfileStarts) {
    TempDir dir;
    std::string path = dir.File("profile.db");
    std::string damaged = GetParam().make(path);
    WriteBytes(path, damaged);
    // Cleared after the maker has run, since a maker may open a store itself. The message looked
    // for below then has to come from the open under test.
    engine::ClearRecentLog();

    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_TRUE(store.All().empty());
    EXPECT_TRUE(LogMentions("[error] profile: '" + path + "' is damaged"));
    std::vector<fs::path> aside = AsideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files, which are 10000
    // bytes of binary each in the Garbage case.
    EXPECT_TRUE(ReadBytes(aside[0]) == damaged) << "the aside file differs from the damaged one";

    store.SetInt("Coin", 9);
    store.Close();
    // The second open must find the new profile whole: the value is back and there is still one
    // aside file, so nothing was moved a second time.
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("Coin"), 9);
    EXPECT_EQ(AsideFiles(dir).size(), 1u);
}

// The last argument turns a case's name into the end of the test's name, as in "/Garbage".
// GoogleTest wants these unique within the suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, PrefsStoreDamageTest,
    ::testing::Values(DamageCase{"Garbage", [](const std::string&) { return RandomBytes(10000); }},
                      DamageCase{"HeaderThenGarbage",
                                 [](const std::string&) {
                                     // The length is given because the signature ends in a NUL,
                                     // which a conversion from a plain C string would drop: 15
                                     // visible characters and that byte make 16. With 8176 random
                                     // bytes the file comes to 8192.
                                     return std::string("SQLite format 3\0", 16) +
                                            RandomBytes(8176);
                                 }},
                      DamageCase{"DamagedTablePage", DamagedProfile}),
    [](const auto& info) { return std::string(info.param.name); });

// The SQL runs on a path where no file exists yet, so it alone decides what database the store
// finds there.
struct ForeignCase {
    const char* name;
    const char* sql;
};

class PrefsStoreForeignTest : public ::testing::TestWithParam<ForeignCase> {};

// Another program's database at the profile path is read, never written, and never moved.
TEST_P(PrefsStoreForeignTest, IsLeftByteIdenticalAndTheRunGoesOnInMemory) {
    TempDir dir;
    std::string path = dir.File("profile.db");
    Execute(path, GetParam().sql);
    // Taken after Execute has closed its connection. In the WAL case SQLite copies the log into
    // the main file as the last connection closes, so the snapshot already holds the table.
    std::string before = ReadBytes(path);
    engine::ClearRecentLog();

    PrefsStore store;
    // A false result does not make the store unusable. The empty Path below shows that no file
    // backs it, while a write still reads back from memory.
    EXPECT_FALSE(store.Open(path));
    EXPECT_TRUE(LogMentions("[error] profile: '" + path + "' is another program's database"));
    EXPECT_TRUE(store.Path().empty());
    EXPECT_TRUE(store.All().empty());
    store.SetInt("Coin", 4);
    EXPECT_EQ(store.GetInt("Coin"), 4);
    // Closed before the bytes are compared, so that anything written while closing would show up
    // as a difference too.
    store.Close();
    EXPECT_TRUE(ReadBytes(path) == before) << "the foreign database was changed";
    EXPECT_TRUE(AsideFiles(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Databases, PrefsStoreForeignTest,
    ::testing::Values(ForeignCase{"OtherTables",
                                  "CREATE TABLE songs (title TEXT, plays INTEGER);"
                                  "INSERT INTO songs VALUES ('Lark', 3);"},
                      ForeignCase{"OtherTablesInWal",
                                  "PRAGMA journal_mode=WAL; CREATE TABLE songs (title TEXT);"
                                  "INSERT INTO songs VALUES ('Lark');"},
                      ForeignCase{"OnlyAView", "CREATE VIEW answer AS SELECT 42;"},
                      ForeignCase{
                          "PrefsTableOfAnotherLayout",
                          "CREATE TABLE prefs (name, number); INSERT INTO prefs VALUES ('a', 1);"}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing in it yet is no sign of another owner: a new profile starts in the file.
TEST(PrefsStoreForeignTest, EmptyFileAndEmptyDatabaseAreOurs) {
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // in the pair.
    const std::pair<const char*, void (*)(const std::string&)> cases[] = {
        {"empty file", [](const std::string& path) { WriteBytes(path, ""); }},
        {"empty database",
         [](const std::string& path) {
             // Setting the page size alone would write nothing to the file. Creating a table and
             // dropping it again leaves a file with a valid SQLite header and no tables.
             Execute(path, "PRAGMA page_size=4096; CREATE TABLE gone (x); DROP TABLE gone;");
         }},
    };
    for (const auto& [name, make] : cases) {
        TempDir dir;
        std::string path = dir.File("profile.db");
        make(path);
        PrefsStore store;
        ASSERT_TRUE(store.Open(path)) << name;
        store.SetInt("Coin", 3);
        store.Close();
        // The value has to survive a Close and a new Open, which shows that the first Open took
        // the file itself and did not fall back to memory.
        ASSERT_TRUE(store.Open(path)) << name;
        EXPECT_EQ(store.GetInt("Coin"), 3) << name;
        EXPECT_TRUE(AsideFiles(dir).empty()) << name;
    }
}

// No clock is set here: the two rounds are simply quick enough to fall within one second as a
// rule. If they straddle a second the test still passes, since two aside files are expected either
// way.
TEST(PrefsStoreAsideTest, SecondDamageInOneSecondKeepsBothAsideFiles) {
    TempDir dir;
    std::string path = dir.File("profile.db");
    PrefsStore store;
    for (const char* bytes : {"first garbage", "second garbage"}) {
        // In the first round this closes a store that was never opened. In the second it lets go
        // of the fresh profile before garbage is written over it.
        store.Close();
        WriteBytes(path, std::string(bytes) + RandomBytes(5000));
        ASSERT_TRUE(store.Open(path));
    }
    EXPECT_EQ(AsideFiles(dir).size(), 2u);
}

// The path is relative to the temp folder, and the logged text is what Open must report. Each
// prepare function has to make keep/note holding "mine", because the shared checks read it back
// and accept no other entry at the top level except symlinks.
struct UnusablePathCase {
    const char* name;
    void (*prepare)(const TempDir& dir);
    const char* path;
    const char* logged;
};

class PrefsStoreUnusablePathTest : public ::testing::TestWithParam<UnusablePathCase> {};

// The path belongs to something else: it stays as it was and the run goes on in memory.
TEST_P(PrefsStoreUnusablePathTest, FallsBackToMemoryAndLeavesThePathAlone) {
    TempDir dir;
    GetParam().prepare(dir);
    std::string path = dir.File(GetParam().path);
    engine::ClearRecentLog();

    PrefsStore store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_TRUE(LogMentions(GetParam().logged));
    EXPECT_TRUE(store.Path().empty());
    EXPECT_TRUE(AsideFiles(dir).empty());
    EXPECT_EQ(ReadBytes(dir.File("keep/note")), "mine");
    for (const auto& item : fs::directory_iterator(dir.Path())) {
        // The entry is asked about itself and not about its target, so links that form a loop are
        // recognised without being followed. A database, journal or folder made by Open beside
        // them would fail here.
        EXPECT_TRUE(item.is_symlink() || item.path().filename() == "keep")
            << "made " << item.path();
    }
    store.SetInt("Coin", 4);
    EXPECT_EQ(store.GetInt("Coin"), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PrefsStoreUnusablePathTest,
    ::testing::Values(UnusablePathCase{"Folder",
                                       [](const TempDir& dir) {
                                           fs::create_directory(dir.File("keep"));
                                           WriteBytes(dir.File("keep/note"), "mine");
                                       },
                                       "keep", "is not a file"},
                      UnusablePathCase{"FileWhereTheFolderGoes",
                                       [](const TempDir& dir) {
                                           // The note is a regular file, so keep/note cannot
                                           // become the parent folder of profile.db.
                                           fs::create_directory(dir.File("keep"));
                                           WriteBytes(dir.File("keep/note"), "mine");
                                       },
                                       "keep/note/profile.db", "cannot make a folder"},
                      UnusablePathCase{"SymlinkLoop",
                                       [](const TempDir& dir) {
                                           fs::create_directory(dir.File("keep"));
                                           WriteBytes(dir.File("keep/note"), "mine");
                                           // The two links point at each other: profile.db leads
                                           // to loop.db and back again. Relative targets are
                                           // resolved in the folder that holds the link, so the
                                           // loop stays inside the temp folder. The expected log
                                           // text is the system's own message for such a loop.
                                           fs::create_symlink("loop.db", dir.File("profile.db"));
                                           fs::create_symlink("profile.db", dir.File("loop.db"));
                                       },
                                       "profile.db", "Too many levels of symbolic links"},
                      UnusablePathCase{"SymlinkLoopAsTheFolder",
                                       [](const TempDir& dir) {
                                           fs::create_directory(dir.File("keep"));
                                           WriteBytes(dir.File("keep/note"), "mine");
                                           // Here the loop sits in the parent folder: "here" and
                                           // "there" point at each other, so the path already
                                           // fails at its first part, before profile.db is looked
                                           // up.
                                           fs::create_symlink("there", dir.File("here"));
                                           fs::create_symlink("here", dir.File("there"));
                                       },
                                       "here/profile.db", "Too many levels of symbolic links"}),
    [](const auto& info) { return std::string(info.param.name); });

// Another process holding the write lock past the busy timeout: the write fails, says so, and
// the value still holds for this run.
TEST(PrefsStoreWriteFailureTest, BlockedWriteIsLoggedAndStillReadsBack) {
    TempDir dir;
    std::string path = dir.File("profile.db");
    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("Coin", 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // A second connection stands in for the other process, as SQLite's locks keep connections
    // apart within one process too. BEGIN IMMEDIATE takes the write lock at once, whereas a plain
    // BEGIN would take it only at the first write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::ClearRecentLog();
    // The log is checked right after this call, so the write has to be tried and given up within
    // it, while the other connection still holds the lock.
    store.SetInt("Coin", 2);
    EXPECT_EQ(store.GetInt("Coin"), 2);
    EXPECT_TRUE(LogMentions("[error] profile: could not store 'Coin'"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The first store is still open with 2 in its memory. A separate store shows what the file
    // holds: still 1, so the failed write was not made up for once the lock was released.
    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.GetInt("Coin"), 1);
}

TEST(PrefsStoreSharingTest, TwoConnectionsInterleavingWritesKeepEveryValue) {
    TempDir dir;
    std::string path = dir.File("profile.db");
    {
        // The values are checked only through a third store, after both writers are gone, so the
        // answers come from the file and not from a writer's memory. For the key both of them
        // write, the later value, 2, has to win.
        PrefsStore first;
        PrefsStore second;
        ASSERT_TRUE(first.Open(path));
        ASSERT_TRUE(second.Open(path));
        first.SetInt("Coin", 10);
        second.SetString("NamePlayer", "Robin");
        first.SetFloat("MusicSlider", 0.6f);
        second.SetInt("Elo", 1000);
        first.SetInt("Shared", 1);
        second.SetInt("Shared", 2);
    }
    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("Coin"), 10);
    EXPECT_EQ(store.GetString("NamePlayer"), "Robin");
    EXPECT_EQ(store.GetFloat("MusicSlider"), 0.6f);
    EXPECT_EQ(store.GetInt("Elo"), 1000);
    EXPECT_EQ(store.GetInt("Shared"), 2);
}

TEST(PrefsStoreSharingTest, TwoProcessesWritingAtOnceKeepEveryValue) {
    TempDir dir;
    std::string path = dir.File("profile.db");
    constexpr int kWrites = 300;
    // Each child inherits a copy of the log. An error line left by an earlier test would make the
    // child exit with 1, so the log is emptied before the fork.
    engine::ClearRecentLog();
    std::vector<pid_t> children;
    for (const char* prefix : {"A", "B"}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The store is made inside the child because an SQLite connection must not be carried
            // across a fork.
            PrefsStore store;
            bool ok = store.Open(path);
            // The prefixes keep the keys apart, A0 to A299 and B0 to B299, so neither child
            // overwrites the other and 600 entries have to remain.
            for (int i = 0; i < kWrites; ++i) store.SetInt(prefix + std::to_string(i), i);
            // Leaving by _exit skips destructors and exit handlers, so the child does not remove
            // the temp folder that the parent still uses. The child's log is in its own memory, so
            // the exit code is what carries an error to the parent.
            _exit(ok && !LogMentions("[error]") ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.All().size(), 2u * kWrites);
    EXPECT_EQ(store.GetInt("A299"), 299);
    EXPECT_EQ(store.GetInt("B299"), 299);
    EXPECT_TRUE(AsideFiles(dir).empty());
}

// Runs `body` in a child process and kills it with SIGKILL the moment the body calls the
// function it is given, the way a player's game dies: no destructor, no exit handler runs.
void KillWhenReached(void (*body)(const std::string& path, void (*reached)()),
                     const std::string& path) {
    // Static because the function handed to the body is a plain pointer and can capture nothing.
    // Each call fills the pair anew.
    static int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        body(path, [] {
            char done = 1;
            // The byte tells the parent that everything the body did before this point has
            // returned. The child then sleeps until it is killed, in a loop because pause returns
            // after a handled signal.
            if (write(ready[1], &done, 1) != 1) _exit(1);
            for (;;) pause();
        });
        _exit(1);  // the body never reached its point
    }
    // The parent has to drop its own write end. Otherwise, if the child exited without writing,
    // the read below would wait forever instead of returning 0 and failing the assertion.
    close(ready[1]);
    char done = 0;
    ASSERT_EQ(read(ready[0], &done, 1), 1);
    close(ready[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Waiting makes sure that the child is gone, and its file locks with it, before the caller
    // opens the profile.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(PrefsStoreKillTest, KilledProcessLosesNothingItWrote) {
    TempDir dir;
    std::string path = dir.File("profile.db");
    KillWhenReached(
        [](const std::string& path, void (*reached)()) {
            PrefsStore store;
            store.Open(path);
            store.SetInt("Coin", 1234);
            store.SetString("NamePlayer", "Wren");
            // This call never returns, so the store is neither closed nor destroyed. Both values
            // must have been handed to the system by the time their Set calls returned.
            reached();
        },
        path);

    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("Coin"), 1234);
    EXPECT_EQ(store.GetString("NamePlayer"), "Wren");
}

// The two optionals are what a store opened after the kill must read. An empty one means that the
// key has to be absent.
struct BookingKillCase {
    const char* name;
    void (*body)(const std::string& path, void (*reached)());
    std::optional<int32_t> coin;
    std::optional<int32_t> count;
};

class PrefsStoreBookingKillTest : public ::testing::TestWithParam<BookingKillCase> {};

// A race booked as one batch: a kill at any point leaves the whole booking or none of it.
TEST_P(PrefsStoreBookingKillTest, LeavesAllOfTheBookingOrNone) {
    TempDir dir;
    std::string path = dir.File("profile.db");
    KillWhenReached(GetParam().body, path);

    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("Coin"), GetParam().coin);
    EXPECT_EQ(store.GetInt("CountRateGame"), GetParam().count);
}

// Coin has to be present already, because its value is read without a check. The batch ends as the
// function returns, and both writes are stored then: a Coin of 1 becomes 51 and CountRateGame
// becomes 1. A null callback means that nothing happens between the writes.
void BookRace(PrefsStore& store, void (*reachedBetween)()) {
    PrefsStore::Batch booking(store);
    store.SetInt("Coin", *store.GetInt("Coin") + 50);
    if (reachedBetween) reachedBetween();
    store.SetInt("CountRateGame", 1);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, PrefsStoreBookingKillTest,
    ::testing::Values(BookingKillCase{"BetweenTheWrites",
                                      [](const std::string& path, void (*reached)()) {
                                          PrefsStore store;
                                          store.Open(path);
                                          // Written outside the batch, so 1 is stored before the
                                          // booking begins. The kill then comes while 51 is
                                          // pending, and the file must still give 1 and no
                                          // CountRateGame.
                                          store.SetInt("Coin", 1);
                                          BookRace(store, reached);
                                      },
                                      1, std::nullopt},
                      BookingKillCase{"RightAfterTheBooking",
                                      [](const std::string& path, void (*reached)()) {
                                          PrefsStore store;
                                          store.Open(path);
                                          store.SetInt("Coin", 1);
                                          BookRace(store, nullptr);
                                          // BookRace has returned and its batch has ended before
                                          // the child reports, so the complete booking has to
                                          // survive.
                                          reached();
                                      },
                                      51, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The file refuses one write of a booking (a trigger stands in for a full disk or an I/O error
// at that moment): none of the booking is stored, the log names every key, and the values still
// hold for this run.
TEST(PrefsStoreBookingTest, RefusedWriteStoresNoneOfTheBooking) {
    TempDir dir;
    std::string path = dir.File("profile.db");
    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("Coin", 1);
    // The trigger fires only for CountRateGame, so the write of Coin alone would succeed.
    // RAISE(ABORT) undoes just the refused statement and leaves the transaction open, so the store
    // itself has to take Coin back; finding 51 in the file would mean half a booking was kept.
    Execute(path,
            "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'CountRateGame' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    engine::ClearRecentLog();
    BookRace(store, nullptr);
    EXPECT_EQ(store.GetInt("Coin"), 51);
    EXPECT_EQ(store.GetInt("CountRateGame"), 1);
    EXPECT_TRUE(LogMentions("[error] profile: could not store 'Coin', 'CountRateGame' in"));

    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.GetInt("Coin"), 1);
    EXPECT_FALSE(reopened.GetInt("CountRateGame"));
}

}  // namespace
