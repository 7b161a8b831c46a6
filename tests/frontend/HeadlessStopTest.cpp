// A headless run that is asked to stop (SIGTERM, as a service manager or a test harness stops a
// bot) ends like one that ran its course: the game hears that it quits and the state is printed.
#include <gtest/gtest.h>
#include <poll.h>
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
    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(out[0]);
        close(err[0]);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // A run far longer than the test: only the signal ends it.
        execl(AVIORA_BINARY, AVIORA_BINARY, "--headless", "--scene", "Menu", "--profile",
              profile.c_str(), "--seconds", "1000000", "--state", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    // Once the scene is running, the run is asked to stop.
    std::string log;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (log.find("Scene 'Menu'") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd ready{err[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        char chunk[1024];
        ssize_t got = read(err[0], chunk, sizeof chunk);
        if (got <= 0) break;
        log.append(chunk, static_cast<size_t>(got));
    }
    ASSERT_NE(log.find("Scene 'Menu'"), std::string::npos) << log;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    // Both streams are read to their end, so the program never waits on a full pipe.
    std::string output;
    bool outOpen = true, errOpen = true;
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((outOpen || errOpen) && std::chrono::steady_clock::now() < deadline) {
        pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        if (poll(fds, 2, 100) <= 0) continue;
        char chunk[4096];
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
            if (got <= 0) {
                (i == 0 ? outOpen : errOpen) = false;
                continue;
            }
            (i == 0 ? output : log).append(chunk, static_cast<size_t>(got));
        }
    }
    bool hung = outOpen || errOpen;
    if (hung) kill(pid, SIGKILL);  // bounded: a run that ignored the signal is ended here
    close(out[0]);
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_FALSE(hung) << "the run went on after the signal";
    ASSERT_TRUE(WIFEXITED(status)) << "the signal ended the program instead of the run";
    EXPECT_EQ(WEXITSTATUS(status), 0);

    size_t last = output.rfind('\n', output.size() - 2);
    nlohmann::json state = nlohmann::json::parse(output.substr(last + 1));
    EXPECT_EQ(state["scene"], "Menu");
    EXPECT_LT(state["frame"].get<long long>(), 1000000LL * 60);
    EXPECT_EQ(state["log"].back(), "[info] Application quit");
}
