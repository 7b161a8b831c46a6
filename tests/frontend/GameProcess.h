// Copies of our programs started by a test: the game headless (or the room server) in a child
// process whose standard output the test reads, with a watchdog so a run that hangs cannot hold
// the test up, and the JSON state a headless run prints on its last line.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "FreePort.h"  // the process tests start their servers on a free port

namespace testing_support {

struct GameRun {
    pid_t pid = -1;
    int out = -1;
};

// `errorsToo` sends the program's standard error down the same pipe (the room server logs there).
inline GameRun StartProgram(const std::vector<std::string>& args, bool errorsToo = false) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        if (errorsToo) dup2(fds[1], STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// Everything the run prints until it ends. A run still going after `limit` (a machine far too
// slow, or a hang) is killed.
inline std::string ReadToEnd(GameRun run, std::chrono::seconds limit) {
    std::thread watchdog([run, limit] {
        auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (waitpid(run.pid, nullptr, WNOHANG | WNOWAIT) != 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(run.pid, SIGKILL);
    });
    std::string output;
    char buffer[4096];
    ssize_t n;
    while ((n = read(run.out, buffer, sizeof buffer)) > 0) output.append(buffer, n);
    close(run.out);
    watchdog.join();
    waitpid(run.pid, nullptr, 0);
    return output;
}

// The state on the run's last line; null when there is none.
inline nlohmann::json FinishState(GameRun run, std::chrono::seconds limit) {
    std::string output = ReadToEnd(run, limit);
    if (output.size() < 2) return {};
    size_t last = output.rfind('\n', output.size() - 2);
    return nlohmann::json::parse(output.substr(last == std::string::npos ? 0 : last + 1), nullptr,
                                 false);
}

// Reads the run's output up to the first line that holds `text`; false when it ended first.
inline bool WaitForLine(GameRun run, const std::string& text) {
    std::string seen;
    char c;
    while (read(run.out, &c, 1) == 1) {
        seen += c;
        if (c == '\n') {
            if (seen.find(text) != std::string::npos) return true;
            seen.clear();
        }
    }
    return false;
}

// Stops a run at once, as a crash or a power cut would, and reaps it.
inline void KillRun(GameRun& run) {
    kill(run.pid, SIGKILL);
    waitpid(run.pid, nullptr, 0);
    close(run.out);
    run = {};
}

}  // namespace testing_support
