// A player who switches to another window, or minimises the game, as it meets it: the game in a
// real window under a virtual display, away from it for a while through the window's own focus
// and minimise events (input-script window moments). Online, the window races a headless copy
// through a real `aviora-server` on a loopback port and is away for 20 s in the middle of the
// race: it keeps its seat, the race goes on, and both peers end it on the same places. Offline,
// a race in an unfocused window holds still.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Xvfb.h"
#include "engine/prefs/TempDir.h"
#include "frontend/GameProcess.h"

namespace {

using testing_support::GameRun;
using Wall = std::chrono::steady_clock;

// The window's log goes to a file of its own, so that its standard output ends with the state.
GameRun StartWindow(const frontend_test::Xvfb& xvfb, std::vector<std::string> args,
                    const std::string& logPath) {
    args.insert(args.begin(), {"/usr/bin/env", "DISPLAY=" + xvfb.display(), "SDL_AUDIODRIVER=dummy",
                               AVIORA_BINARY});
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) dup2(log, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program this test started, stopped by its pid if the test ends before the program does.
struct Started {
    GameRun run;
    bool reaped = false;
    ~Started() {
        if (reaped || run.pid <= 0) return;
        testing_support::KillRun(run);
    }
    nlohmann::json Finish(std::chrono::seconds limit) {
        reaped = true;
        return testing_support::FinishState(run, limit);
    }
};

// The room server, its log drained on a thread so that it never blocks on a full pipe.
struct Server {
    GameRun run;
    std::thread drain;
    explicit Server(int port)
        : run(testing_support::StartProgram(
              {AVIORA_SERVER_BINARY, "--port", std::to_string(port), "--bot-fill-after", "0"},
              true)) {}
    bool Listening() {
        if (run.pid <= 0 || !testing_support::WaitForLine(run, "listening on")) return false;
        drain = std::thread([fd = run.out] {
            char buffer[4096];
            while (read(fd, buffer, sizeof buffer) > 0) {
            }
        });
        return true;
    }
    ~Server() {
        if (run.pid <= 0) return;
        kill(run.pid, SIGTERM);
        waitpid(run.pid, nullptr, 0);
        if (drain.joinable()) drain.join();
        close(run.out);
    }
};

const nlohmann::json* MainBird(const nlohmann::json& state) {
    for (const auto& bird : state["birds"])
        if (bird.value("isMainPlayer", false)) return &bird;
    return nullptr;
}

class BackgroundWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!xvfb.ok()) GTEST_SKIP() << "no virtual display: " << xvfb.error();
    }
    std::string Script(const std::string& name, const std::string& lines) {
        std::string path = dir.File(name);
        std::ofstream(path) << lines;
        return path;
    }

    frontend_test::Xvfb xvfb;
    testing_support::TempDir dir;
};

// "FLYING 1" in a room of two, both birds flown by a good autopilot, which keeps them up and fed
// until the hunger of a long online race outgrows the food: the race ends some 90 s after the
// start. The window leaves early in it: unfocused first (drawn seldom), then minimised (not
// drawn), restored, and focused again 20 s later, a minute before the end.
TEST_F(BackgroundWindow, OnlineTheRaceGoesOnWhileTheWindowIsAwayAndEndsOnTheSamePlaces) {
    const int port = testing_support::FreeLoopbackPort();
    Server server(port);
    ASSERT_TRUE(server.Listening());

    const std::string address = "net.server=127.0.0.1:" + std::to_string(port);
    const std::vector<std::string> common = {
        "--scene", "Gameplay4Multiplayer", "--pref",    "SizeRoom=i:2",
        "--pref",  "TypeGame=i:3",         "--set",     address,
        "--set",   "net.localServer=off",  "--seconds", "200",
        "--state"};
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), common.begin(), common.end());
        return args;
    };
    Started headless{testing_support::StartProgram(
        with({AVIORA_BINARY, "--headless", "--leave-after-race", "--profile", dir.File("hawk.db"),
              "--pref", "NamePlayer=s:Hawk", "--autopilot", "1"}))};
    ASSERT_GT(headless.run.pid, 0);
    // The room fills once the window is in, the countdown takes a few seconds: by 10 s of the
    // window's clock the race runs.
    const std::string script = Script("away.txt",
                                      "10 focus-lost\n"
                                      "15 minimise\n"
                                      "25 restore\n"
                                      "30 focus-gained\n");
    const std::string windowLog = dir.File("window.log");
    // A small window draws fast enough on a software renderer to keep 60 frames a second, the
    // pace the autopilot plays best at.
    Started window{
        StartWindow(xvfb,
                    with({"--leave-after-race", "--width", "320", "--height", "180", "--profile",
                          dir.File("wren.db"), "--pref", "NamePlayer=s:Wren", "--set",
                          "ads.fillRate=0", "--autopilot", "1", "--input", script}),
                    windowLog)};
    ASSERT_GT(window.run.pid, 0);

    nlohmann::json windowed = window.Finish(std::chrono::seconds(230));
    nlohmann::json other = headless.Finish(std::chrono::seconds(30));

    const std::string log = ReadFile(windowLog);
    ASSERT_TRUE(windowed.is_object()) << "the window printed no state; its log:\n" << log;
    ASSERT_TRUE(other.is_object()) << "the headless player printed no state";

    // The window really was away, and ran on there.
    size_t away = log.find("The window is in the background: the game runs on");
    EXPECT_NE(away, std::string::npos) << log;
    EXPECT_NE(log.find("The window is back", away == std::string::npos ? 0 : away),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("holds still"), std::string::npos) << "an online game never holds still";

    // Never dropped: one join, of the room the other peer raced in, as the same player to the
    // end.
    EXPECT_EQ(windowed["room"]["inRoom"], true) << windowed["log"].dump(1);
    const std::string room = other["room"]["name"].get<std::string>();
    EXPECT_EQ(windowed["room"]["name"], room);
    const std::string joined = "In room " + room + " as player " +
                               std::to_string(windowed["room"]["actorNumber"].get<int>()) + " of 2";
    size_t join = log.find("In room ");
    ASSERT_NE(join, std::string::npos) << log;
    EXPECT_EQ(log.find(joined), join) << log;
    EXPECT_EQ(log.find("In room ", join + 1), std::string::npos) << "joined once";
    EXPECT_EQ(log.find("Disconnected from the room server"), std::string::npos) << log;

    // Both ended the race and agree on who came where.
    std::set<int> places;
    for (const nlohmann::json* state : {&windowed, &other}) {
        EXPECT_EQ((*state)["race"]["statusGame"], "End") << (*state)["log"].dump(1);
        const nlohmann::json* bird = MainBird(*state);
        ASSERT_NE(bird, nullptr);
        places.insert((*bird)["positionGoal"].get<int>());
        EXPECT_EQ((*state)["race"]["place"], (*bird)["positionGoal"]);
    }
    EXPECT_EQ(places, (std::set<int>{1, 2}));
    // The online checks' timer starts at -1 s with the race: a race that ran longer than the
    // window's 30 s to its return ended after it.
    EXPECT_GT(windowed["race"]["timeHandleOnline"].get<double>() + 1.0, 30.0)
        << "the race went on after the window was back";
    // What the window shows now is that race's end, not a search of long ago.
    for (const auto& [name, text] : windowed["texts"].items())
        EXPECT_EQ(text.get<std::string>().find("SEARCHING"), std::string::npos) << name;
    EXPECT_EQ(windowed["panels"]["endGameMultiplayerPanel"], true);
}

// Offline nothing waits for the player: 3 s away in the middle of a "FLYING 1" race cost no
// race time, so 3 s of play take at least 6 s.
TEST_F(BackgroundWindow, OfflineTheRaceHoldsStillWhileTheWindowIsUnfocused) {
    const std::string script = Script("away.txt", "1 focus-lost\n4 focus-gained\n");
    const std::string windowLog = dir.File("window.log");
    Wall::time_point started = Wall::now();
    // A small window draws fast enough on a software renderer to keep 60 frames a second, the
    // pace the autopilot plays best at.
    Started window{StartWindow(xvfb,
                               {"--scene", "Gameplay4", "--profile", dir.File("wren.db"), "--pref",
                                "OfflineMode=s:Endless", "--set", "ads.fillRate=0", "--autopilot",
                                "1", "--input", script, "--seconds", "3", "--state"},
                               windowLog)};
    ASSERT_GT(window.run.pid, 0);
    nlohmann::json state = window.Finish(std::chrono::seconds(60));
    double wall = std::chrono::duration<double>(Wall::now() - started).count();
    const std::string log = ReadFile(windowLog);
    ASSERT_TRUE(state.is_object()) << log;

    EXPECT_NE(log.find("The window is in the background: the game holds still"), std::string::npos)
        << log;
    EXPECT_NE(log.find("The window is back"), std::string::npos);
    EXPECT_GE(wall, 3.0 + 3.0 - 0.2) << "the time away was no play time";
    const nlohmann::json* bird = MainBird(state);
    ASSERT_NE(bird, nullptr);
    EXPECT_LE((*bird)["timeSurvival"].get<double>(), state["time"].get<double>() + 0.05)
        << "the bird's race clock counts only the time played";
}

}  // namespace
