// Two copies of the game, each a headless program with its own profile, race "DASHING" through a
// room server on a loopback port, paced to the wall clock: both end the race, agree on who came
// first and book the rating change of their own place.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/TempDir.h"
#include "game/race/RaceFormats.h"
#include "net/server/RoomServer.h"

namespace {

struct GameRun {
    pid_t pid = -1;
    int out = -1;
};

GameRun Start(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// The run's last line, its state; the run ends by itself after its seconds.
nlohmann::json Finish(GameRun run) {
    std::string output;
    char buffer[4096];
    ssize_t n;
    while ((n = read(run.out, buffer, sizeof buffer)) > 0) output.append(buffer, n);
    close(run.out);
    int status = 0;
    waitpid(run.pid, &status, 0);
    size_t last = output.rfind('\n', output.size() - 2);
    return nlohmann::json::parse(output.substr(last == std::string::npos ? 0 : last + 1), nullptr,
                                 false);
}

}  // namespace

TEST(OnlineRaceProcess, TwoGamesRaceThroughTheServerAndAgreeOnThePlaces) {
    testing_support::TempDir dir;
    net::ServerSettings settings;
    settings.port = 0;
    net::RoomServer server(settings);
    ASSERT_TRUE(server.Start());
    std::string address = "net.server=127.0.0.1:" + std::to_string(server.Port());

    // Taps from well after the countdown: each bird starts, hops now and then and meets the course.
    std::string script = dir.File("taps.txt");
    {
        std::ofstream taps(script);
        for (double t = 5.0; t < 12.0; t += 0.9) taps << t << " tap\n";
    }
    std::vector<GameRun> runs;
    for (int i = 0; i < 2; ++i) {
        std::string profile = dir.File("p" + std::to_string(i) + ".db");
        runs.push_back(
            Start({AVIORA_BINARY, "--headless",   "--scene",   "Gameplay1Multiplayer",
                   "--profile",   profile,        "--pref",    "SizeRoom=i:2",
                   "--pref",      "TypeGame=i:0", "--pref",    "NamePlayer=s:P" + std::to_string(i),
                   "--set",       address,        "--set",     "net.localServer=off",
                   "--input",     script,         "--seconds", "22",
                   "--state"}));
        ASSERT_GT(runs.back().pid, 0);
        usleep(300 * 1000);
    }
    std::vector<nlohmann::json> states;
    for (GameRun& run : runs) states.push_back(Finish(run));
    server.Stop();

    std::set<int> places;
    for (const nlohmann::json& state : states) {
        ASSERT_TRUE(state.is_object());
        EXPECT_EQ(state["race"]["statusGame"], "End") << state["log"].dump(1);
        int place = 0;
        for (const auto& bird : state["birds"])
            if (bird["isMainPlayer"].get<bool>()) place = bird["positionGoal"].get<int>();
        places.insert(place);
        int change = game::RatingChange(2, place);
        EXPECT_EQ(state["profile"]["ResultElo"], change);
        EXPECT_EQ(state["texts"]["positionEndGameMultiplayerText"], game::PlaceText(place));
    }
    EXPECT_EQ(places, std::set<int>({1, 2})) << "every peer shows the same places";
}
