// The store on an intact profile it may not write or not even read: file modes, a read-only
// folder, a full disk. The player's file is shown where it can be read and left where it is.
//
// Root ignores file modes, so each open runs in a child process as the unprivileged user 65534
// (as anyone else it simply runs as itself). The full disk is a small tmpfs mounted in a mount
// namespace of the child's own, which needs the right to mount.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "engine/app/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/ProfileFiles.h"
#include "engine/prefs/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsStore;
using testing_support::ReadBytes;
using testing_support::TempDir;

constexpr uid_t kPlayer = 65534;

// What a store made of a profile, told as text so that it can come back from a child process.
struct Outcome {
    bool opened = false;
    bool readOnly = false;
    int coin = -1;             // what the store shows; -1 when it shows nothing
    bool writeHeld = false;    // a later write reads back ...
    bool writeLogged = false;  // ... and logged an error
    bool unsaved = false;      // the store says its writes do not reach the file
    std::string log;           // what the open said

    std::string Tell() const {
        std::ostringstream out;
        out << opened << ' ' << readOnly << ' ' << coin << ' ' << writeHeld << ' ' << writeLogged
            << ' ' << unsaved << '\n'
            << log;
        return out.str();
    }
    static Outcome Hear(const std::string& text) {
        Outcome outcome;
        std::istringstream in(text);
        in >> outcome.opened >> outcome.readOnly >> outcome.coin >> outcome.writeHeld >>
            outcome.writeLogged >> outcome.unsaved;
        in.ignore(1);
        outcome.log.assign(std::istreambuf_iterator<char>(in), {});
        return outcome;
    }
};

std::string LogText() {
    std::string text;
    for (const std::string& line : engine::RecentLogLines(500)) text += line + "\n";
    return text;
}

Outcome OpenAndWrite(const std::string& path) {
    engine::ClearRecentLog();
    Outcome outcome;
    PrefsStore store;
    outcome.opened = store.Open(path);
    outcome.readOnly = store.ReadOnly();
    outcome.coin = store.GetInt("Coin").value_or(-1);
    outcome.log = LogText();
    engine::ClearRecentLog();
    store.SetInt("Coin", 99);
    outcome.writeHeld = store.GetInt("Coin") == 99;
    outcome.writeLogged = testing_support::LogMentions("[error]");
    outcome.unsaved = store.WriteFailed();
    return outcome;
}

// Runs `body` in a child process and hands back what it told; "skip: ..." skips the test.
std::string InChild(const std::function<std::string()>& body) {
    int told[2];
    if (pipe(told) != 0) return "skip: no pipe";
    pid_t child = fork();
    if (child < 0) return "skip: no fork";
    if (child == 0) {
        close(told[0]);
        std::string text = body();
        size_t sent = 0;
        while (sent < text.size()) {
            ssize_t n = write(told[1], text.data() + sent, text.size() - sent);
            if (n <= 0) _exit(1);
            sent += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(told[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(told[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(told[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed: " << text;
    return text;
}

bool BecomePlayer() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setresgid(kPlayer, kPlayer, kPlayer) == 0 &&
           setresuid(kPlayer, kPlayer, kPlayer) == 0;
}

void MakeProfile(const std::string& path, int coin) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("Coin", coin);
}

void SetMode(const fs::path& path, int mode) {
    fs::permissions(path, static_cast<fs::perms>(mode), fs::perm_options::replace);
}

struct AccessCase {
    const char* name;
    int folderMode;
    int fileMode;  // -1: there is no file yet
    bool shown;    // the stored coins are shown, read-only
    const char* logged;
};

class PrefsStoreAccessTest : public ::testing::TestWithParam<AccessCase> {};

TEST_P(PrefsStoreAccessTest, IntactProfileIsShownWhereItCanBeReadAndNeverMoved) {
    const AccessCase& c = GetParam();
    TempDir dir;
    SetMode(dir.Path(), 0755);
    // Characters that mean something in a URI: a read-only open must take them as a name.
    fs::path folder = dir.Path() / "odd ?mode=rwc#%41 name";
    fs::create_directory(folder);
    std::string path = (folder / "profile.db").string();
    std::string before;
    if (c.fileMode >= 0) {
        MakeProfile(path, 7);
        before = ReadBytes(path);
        SetMode(path, c.fileMode);
    }
    SetMode(folder, c.folderMode);

    std::string told = InChild([&] {
        if (!BecomePlayer()) return std::string("cannot become user 65534");
        return OpenAndWrite(path).Tell();
    });
    Outcome outcome = Outcome::Hear(told);
    SetMode(folder, 0755);

    EXPECT_EQ(outcome.opened, c.shown) << outcome.log;
    EXPECT_EQ(outcome.readOnly, c.shown) << outcome.log;
    EXPECT_EQ(outcome.coin, c.shown ? 7 : -1) << outcome.log;
    EXPECT_NE(outcome.log.find(c.logged), std::string::npos) << outcome.log;
    EXPECT_TRUE(outcome.writeHeld);
    EXPECT_FALSE(outcome.writeLogged) << "writes were already said to be kept in memory";
    EXPECT_TRUE(outcome.unsaved) << "a screen can say the progress is not saved";
    EXPECT_TRUE(testing_support::AsideFiles(folder).empty());
    if (c.fileMode < 0) {
        EXPECT_FALSE(fs::exists(path));
        return;
    }
    SetMode(path, 0644);  // readable again by whoever runs the tests
    EXPECT_TRUE(ReadBytes(path) == before) << "the profile file was changed";
    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.GetInt("Coin"), 7) << "this run's progress is not saved";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PrefsStoreAccessTest,
    ::testing::Values(
        AccessCase{"ReadOnlyFile", 0777, 0444, true, "will not be saved"},
        AccessCase{"ReadOnlyFileInReadOnlyFolder", 0555, 0444, true, "will not be saved"},
        AccessCase{"WritableFileInReadOnlyFolder", 0555, 0666, true, "will not be saved"},
        AccessCase{"NoPermission", 0777, 0000, false, "[error] profile: no permission to open"},
        AccessCase{"NewProfileInReadOnlyFolder", 0555, -1, false,
                   "[error] profile: cannot create"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsStoreFullDiskTest, IntactProfileOnAFullDiskIsShownReadOnly) {
    TempDir dir;
    fs::path disk = dir.Path() / "disk";
    fs::create_directory(disk);
    std::string told = InChild([&]() -> std::string {
        // Private mounts, so the small disk never shows outside this child.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
            return "skip: mounting a small tmpfs needs the right to mount";
        }
        std::string path = (disk / "profile.db").string();
        MakeProfile(path, 7);
        std::string before = ReadBytes(path);
        int fill = open((disk / "fill").c_str(), O_WRONLY | O_CREAT, 0644);
        char block[4096] = {};
        for (int i = 0; i < 1000 && write(fill, block, sizeof block) > 0; ++i) {
        }
        close(fill);
        Outcome outcome = OpenAndWrite(path);
        if (ReadBytes(path) != before) outcome.log += "the profile file was changed\n";
        return outcome.Tell();
    });
    if (told.starts_with("skip: ")) GTEST_SKIP() << told.substr(6);
    Outcome outcome = Outcome::Hear(told);
    EXPECT_TRUE(outcome.opened) << outcome.log;
    EXPECT_TRUE(outcome.readOnly) << outcome.log;
    EXPECT_EQ(outcome.coin, 7) << outcome.log;
    EXPECT_NE(outcome.log.find("will not be saved"), std::string::npos) << outcome.log;
    EXPECT_EQ(outcome.log.find("was changed"), std::string::npos) << outcome.log;
    EXPECT_TRUE(outcome.writeHeld);
    EXPECT_FALSE(outcome.writeLogged);
    EXPECT_TRUE(outcome.unsaved);
}

}  // namespace
