// `aviora --headless --autopilot SKILL`: the game plays its race by itself through the same
// input as a person, in place of an input script, and says so when given both.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/prefs/TempDir.h"

namespace {

// The game's binary runs as a child process, with its output and errors collected through one pipe
// and its exit code kept. A successful run is judged by the JSON state on its last line, a refused
// one by its exit code alone.
struct Ran {
    int code = -1;
    std::string out;
};

Ran Aviora(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit keeps the forked copy from going on with the tests.
        _exit(127);
    }
    // While the parent holds this write end, read never reports the end of the output. The pipe is
    // drained before waitpid, since a child blocked on a full pipe would never exit.
    close(fds[1]);
    Ran run;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) run.out.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST(AutopilotRun, PlaysTheRaceInPlaceOfAScript) {
    testing_support::TempDir dir;
    Ran run =
        Aviora({AVIORA_BINARY, "--headless", "--scene", "Gameplay2", "--profile", dir.File("p.db"),
                "--autopilot", "1", "--seed", "3", "--seconds", "20", "--state"});
    ASSERT_EQ(run.code, 0) << run.out;
    // Starting two from the end skips the final newline: in "log\n{}\n", 7 characters, the search
    // starts at 5, finds 3, and the state begins at 4.
    size_t last = run.out.rfind('\n', run.out.size() - 2);
    nlohmann::json state = nlohmann::json::parse(run.out.substr(last + 1), nullptr, false);
    ASSERT_TRUE(state.is_object()) << run.out;
    ASSERT_EQ(state["birds"].size(), 1u);
    EXPECT_EQ(state["birds"][0]["statusPlayer"], "Playing");
    EXPECT_GT(state["birds"][0]["distance"].get<double>(), 25.0) << "five platforms on or more";
}

TEST(AutopilotRun, ASkillOutOfRangeOrAScriptBesideItStopsTheRun) {
    testing_support::TempDir dir;
    std::string script = dir.File("taps.txt");
    // The temporary stream closes with this statement, so the script is complete before the game
    // starts.
    std::ofstream(script) << "0.5 tap\n";
    const std::vector<std::vector<std::string>> cases = {
        {"--autopilot", "1.5"},
        {"--autopilot", "-0.1"},
        {"--autopilot", "0.5", "--input", script},
        {"--bot", "127.0.0.1:1", "--profile", dir.File("p.db")},
    };
    for (const auto& extra : cases) {
        std::vector<std::string> args = {AVIORA_BINARY, "--headless", "--scene", "Gameplay1"};
        args.insert(args.end(), extra.begin(), extra.end());
        SCOPED_TRACE(extra[0] + " " + extra[1]);
        EXPECT_EQ(Aviora(args).code, 2);
    }
}
