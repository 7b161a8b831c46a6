// A virtual X display for the window tests: an Xvfb server of our own on a free display number
// (Xvfb picks it and tells us through -displayfd), stopped when the test is done. Tests skip,
// saying why, on a machine without Xvfb.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace frontend_test {

inline std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return {};
}

class Xvfb {
  public:
    explicit Xvfb(int width = 1280, int height = 720) {
        std::string program = FindProgram("Xvfb");
        if (program.empty()) {
            error_ = "Xvfb is not installed (apt-get install xvfb)";
            return;
        }
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            error_ = "cannot make a pipe for Xvfb";
            return;
        }
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        pid_ = fork();
        if (pid_ == 0) {
            close(pipeFds[0]);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
            std::string fd = std::to_string(pipeFds[1]);
            execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                  "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        // Xvfb writes the display number once it is ready for clients.
        pollfd ready{pipeFds[0], POLLIN, 0};
        std::string number;
        while (poll(&ready, 1, 15000) > 0) {
            char c;
            if (read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(pipeFds[0]);
        if (number.empty()) {
            error_ = "Xvfb did not start";
            return;
        }
        display_ = ":" + number;
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

struct ProgramResult {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

// Runs a program to its end with extra environment variables (NAME=VALUE) on top of ours.
inline ProgramResult RunProgram(const std::vector<std::string>& args,
                                const std::vector<std::string>& environment = {}) {
    ProgramResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        for (const std::string& assignment : environment) putenv(strdup(assignment.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Sets an environment variable for one scope and puts the old value back after it.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        had_ = std::getenv(name) != nullptr;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_, old_;
    bool had_ = false;
};

}  // namespace frontend_test
