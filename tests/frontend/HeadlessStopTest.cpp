// A headless run that is asked to stop (SIGTERM, as a service manager or a test harness stops a
// bot) ends like one that ran its course: the game hears that it quits and the state is printed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "engine/prefs/TempDir.h"

TEST(HeadlessStop, ASignalToStopEndsTheRunThroughTheQuitAndPrintsTheState) {
    testing_support::TempDir dir;
    std::string profile = dir.File("profile.db");
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(out[0]);
        dup2(out[1], STDOUT_FILENO);
        // A run far longer than the test: only the signal ends it.
        execl(AVIORA_BINARY, AVIORA_BINARY, "--headless", "--scene", "Menu", "--profile",
              profile.c_str(), "--seconds", "1000000", "--state", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    std::string output;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) output.append(buffer, n);
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the signal ended the program instead of the run";
    EXPECT_EQ(WEXITSTATUS(status), 0);

    size_t last = output.rfind('\n', output.size() - 2);
    nlohmann::json state = nlohmann::json::parse(output.substr(last + 1));
    EXPECT_EQ(state["scene"], "Menu");
    EXPECT_LT(state["frame"].get<long long>(), 1000000LL * 60);
    EXPECT_EQ(state["log"].back(), "[info] Application quit");
}
