// The store against a hostile world: damaged files, paths that are no file, a second writer
// holding the file, several connections and processes sharing it, and a process killed mid-run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/app/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsStore;
using testing_support::TempDir;

bool LogMentions(const std::string& text) {
    for (const std::string& line : engine::RecentLogLines(500)) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string RandomBytes(size_t count) {
    std::mt19937 random(7);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

std::vector<fs::path> AsideFiles(const TempDir& dir) {
    std::vector<fs::path> found;
    for (const auto& item : fs::directory_iterator(dir.Path())) {
        // The journal files moved along with a profile belong to it; count profiles only.
        std::string name = item.path().filename().string();
        if (name.starts_with("profile.db.corrupt-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm")) {
            found.push_back(item.path());
        }
    }
    return found;
}

// A real profile whose table page is then overwritten: the header still says SQLite.
std::string DamagedProfile(const std::string& path) {
    {
        PrefsStore store;
        EXPECT_TRUE(store.Open(path));
        for (int i = 0; i < 50; ++i) store.SetInt("Key" + std::to_string(i), i);
    }
    std::string bytes = ReadBytes(path);
    EXPECT_GE(bytes.size(), 8192u);
    bytes.replace(4096, 4096, RandomBytes(4096));
    return bytes;
}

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
    engine::ClearRecentLog();

    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_TRUE(store.All().empty());
    EXPECT_TRUE(LogMentions("[error] profile: '" + path + "' is unusable"));
    std::vector<fs::path> aside = AsideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadBytes(aside[0]) == damaged) << "the aside file differs from the damaged one";

    store.SetInt("Coin", 9);
    store.Close();
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("Coin"), 9);
    EXPECT_EQ(AsideFiles(dir).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PrefsStoreDamageTest,
    ::testing::Values(DamageCase{"Garbage", [](const std::string&) { return RandomBytes(10000); }},
                      DamageCase{"HeaderThenGarbage",
                                 [](const std::string&) {
                                     return std::string("SQLite format 3\0", 16) +
                                            RandomBytes(8176);
                                 }},
                      DamageCase{"DamagedTablePage", DamagedProfile},
                      DamageCase{"ForeignTable",
                                 [](const std::string& path) {
                                     sqlite3* db = nullptr;
                                     sqlite3_open(path.c_str(), &db);
                                     sqlite3_exec(db, "CREATE TABLE prefs (name, number)", nullptr,
                                                  nullptr, nullptr);
                                     sqlite3_close(db);
                                     return ReadBytes(path);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsStoreAsideTest, SecondDamageInOneSecondKeepsBothAsideFiles) {
    TempDir dir;
    std::string path = dir.File("profile.db");
    PrefsStore store;
    for (const char* bytes : {"first garbage", "second garbage"}) {
        store.Close();
        WriteBytes(path, std::string(bytes) + RandomBytes(5000));
        ASSERT_TRUE(store.Open(path));
    }
    EXPECT_EQ(AsideFiles(dir).size(), 2u);
}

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
                                           fs::create_directory(dir.File("keep"));
                                           WriteBytes(dir.File("keep/note"), "mine");
                                       },
                                       "keep/note/profile.db", "cannot make a folder"}),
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
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::ClearRecentLog();
    store.SetInt("Coin", 2);
    EXPECT_EQ(store.GetInt("Coin"), 2);
    EXPECT_TRUE(LogMentions("[error] profile: could not store 'Coin'"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.GetInt("Coin"), 1);
}

TEST(PrefsStoreSharingTest, TwoConnectionsInterleavingWritesKeepEveryValue) {
    TempDir dir;
    std::string path = dir.File("profile.db");
    {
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
    engine::ClearRecentLog();
    std::vector<pid_t> children;
    for (const char* prefix : {"A", "B"}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PrefsStore store;
            bool ok = store.Open(path);
            for (int i = 0; i < kWrites; ++i) store.SetInt(prefix + std::to_string(i), i);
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

TEST(PrefsStoreSharingTest, KilledProcessLosesNothingItWrote) {
    TempDir dir;
    std::string path = dir.File("profile.db");
    int written[2];
    ASSERT_EQ(pipe(written), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(written[0]);
        PrefsStore store;
        store.Open(path);
        store.SetInt("Coin", 1234);
        store.SetString("NamePlayer", "Wren");
        char done = 1;
        if (write(written[1], &done, 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(written[1]);
    char done = 0;
    ASSERT_EQ(read(written[0], &done, 1), 1);
    close(written[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("Coin"), 1234);
    EXPECT_EQ(store.GetString("NamePlayer"), "Wren");
}

}  // namespace
