// The command lines of both programs, run as a player types them: a usage error is one line on
// standard error and exit code 2 (the argument parser's own errors too), --help and --version
// exit 0, and both programs and the game itself say one version.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/Version.h"
#include "engine/prefs/TempDir.h"

namespace {

struct Finished {
    int code = -1;  // the exit code; -1 when the run had to be killed
    std::string out, err;
};

// Runs a program to its end (killed after `limit`) in `folder`, with `environment` (name=value)
// in place of this process's own when one is given.
Finished RunProgram(const std::vector<std::string>& args, const std::string& folder = ".",
                    const std::vector<std::string>* environment = nullptr,
                    std::chrono::seconds limit = std::chrono::seconds(60)) {
    Finished done;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return done;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]);
        close(err[0]);
        if (chdir(folder.c_str()) != 0) _exit(126);
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (environment) {
            for (const std::string& e : *environment) envp.push_back(const_cast<char*>(e.c_str()));
            envp.push_back(nullptr);
            execve(argv[0], argv.data(), envp.data());
        } else {
            execv(argv[0], argv.data());
        }
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    int fds[2] = {out[0], err[0]};
    std::string* into[2] = {&done.out, &done.err};
    auto deadline = std::chrono::steady_clock::now() + limit;
    while ((fds[0] >= 0 || fds[1] >= 0) && std::chrono::steady_clock::now() < deadline) {
        pollfd ready[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
        if (poll(ready, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i] < 0 || !(ready[i].revents & (POLLIN | POLLHUP))) continue;
            char chunk[4096];
            ssize_t got = read(fds[i], chunk, sizeof chunk);
            if (got > 0) {
                into[i]->append(chunk, static_cast<size_t>(got));
            } else {
                close(fds[i]);
                fds[i] = -1;
            }
        }
    }
    bool late = fds[0] >= 0 || fds[1] >= 0;
    if (late) kill(pid, SIGKILL);
    for (int fd : fds)
        if (fd >= 0) close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!late && WIFEXITED(status)) done.code = WEXITSTATUS(status);
    return done;
}

size_t Lines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(CommandLine, AUsageErrorIsOneLineAndExitCodeTwo) {
    struct Case {
        std::string what;
        std::vector<std::string> args;
        std::string said;  // a part of the one line on standard error
    };
    const std::string game = AVIORA_BINARY, server = AVIORA_SERVER_BINARY;
    const Case cases[] = {
        {"an unknown flag", {game, "--bogus"}, "aviora: "},
        {"a number that is none", {game, "--headless", "--seconds", "abc"}, "--seconds"},
        {"a flag without its value", {game, "--headless", "--scene"}, "--scene"},
        {"a mistyped setting",
         {game, "--headless", "--set", "window.fullscren=on"},
         "window.fullscreen"},
        {"a setting without a value", {game, "--set", "window.fullscreen"}, "KEY=VALUE"},
        {"a switch that is neither on nor off",
         {game, "--headless", "--set", "window.fullscreen=ON"},
         "expected on or off"},
        {"a server setting that is not HOST:PORT",
         {game, "--headless", "--set", "net.server=example.org"},
         "HOST:PORT"},
        {"a server without a port",
         {game, "--headless", "--server", "nohost"},
         "--server 'nohost'"},
        {"a port past 65535", {game, "--headless", "--server", "127.0.0.1:99999"}, "HOST:PORT"},
        {"a server without a host", {game, "--server", ":5077"}, "HOST:PORT"},
        {"a bot's server without a port", {game, "--headless", "--bot", "127.0.0.1"}, "--bot"},
        {"the server: an unknown flag", {server, "--bogus"}, "aviora-server: "},
        {"the server: a value out of range", {server, "--threads", "99"}, "--threads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Finished run = RunProgram(c.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(Lines(run.err), 1u) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << "says where to look: " << run.err;
    }
}

TEST(CommandLine, HelpAndVersionExitZeroAndBothProgramsSayOneVersion) {
    const std::string version = engine::kVersion;
    EXPECT_EQ(version, "1.0.0");
    const struct {
        std::string program, name;
    } programs[] = {{AVIORA_BINARY, "aviora"}, {AVIORA_SERVER_BINARY, "aviora-server"}};
    for (const auto& p : programs) {
        SCOPED_TRACE(p.name);
        Finished shown = RunProgram({p.program, "--version"});
        EXPECT_EQ(shown.code, 0);
        EXPECT_EQ(shown.out, p.name + " " + version + "\n");
        Finished help = RunProgram({p.program, "--help"});
        EXPECT_EQ(help.code, 0);
        EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    }
}

TEST(CommandLine, KnownSettingsRunTheGameAndTheMenuShowsTheVersion) {
    testing_support::TempDir dir;
    Finished run =
        RunProgram({AVIORA_BINARY, "--headless", "--scene", "Menu", "--frames", "3", "--state",
                    "--profile", dir.File("profile.db"), "--set", "window.fullscreen=off", "--set",
                    "store.game.3=com.example.game", "--set", "ads.fillRate=0", "--set",
                    "net.server=127.0.0.1:5077", "--set", "net.localServer=off"});
    ASSERT_EQ(run.code, 0) << run.err;
    size_t last = run.out.rfind('\n', run.out.size() - 2);
    nlohmann::json state = nlohmann::json::parse(
        run.out.substr(last == std::string::npos ? 0 : last + 1), nullptr, false);
    EXPECT_EQ(state["texts"]["versionText"], std::string("v") + engine::kVersion);
}

TEST(CommandLine, WithoutAHomeTheGameSaysWhereTheProfileIs) {
    testing_support::TempDir dir;
    const std::filesystem::path folder = std::filesystem::canonical(dir.Path());
    // Only what the run needs to find its libraries and fonts; no HOME, no XDG_DATA_HOME.
    std::vector<std::string> environment;
    for (const char* name : {"PATH", "LD_LIBRARY_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS",
                             "LSAN_OPTIONS", "TSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            environment.push_back(std::string(name) + "=" + value);
    Finished run = RunProgram({AVIORA_BINARY, "--headless", "--scene", "Menu", "--frames", "3"},
                              folder.string(), &environment);
    EXPECT_EQ(run.code, 0) << run.err;
    const std::string profile = (folder / "profile.db").string();
    EXPECT_NE(run.err.find("neither HOME nor XDG_DATA_HOME is set"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(profile), std::string::npos) << "names the file in full: " << run.err;
    EXPECT_TRUE(std::filesystem::exists(profile));
    // The log file beside the profile says it too, for a bug report.
    std::ifstream logFile(folder / "aviora.log");
    std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find(profile), std::string::npos) << log;
}

}  // namespace
