// Cold start to the first frame, as a player starts the game: the aviora program (beside this one
// in the build) run from scratch, up to and through its first frame, for the headless menu, the
// headless dashing race and the window's menu (1280 x 720 under Xvfb, software GL). Each run
// gets a fresh profile; the median and the fastest of several runs are printed beside the
// target. The first frame is over when the game logs that it quits (a run of one frame, or of
// 0 s in the window, quits straight after it); the time to the process's exit is printed beside
// it, since what a run leaves to tear down shows there.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/frontend/Xvfb.h"

namespace {

constexpr int kRuns = 9;

struct Case {
    const char* what;
    std::vector<std::string> arguments;
    bool window;
    double targetMs;
};

struct Times {
    double firstFrame = -1.0;  // ms from fork to the log line of the quit
    double exit = -1.0;        // ms from fork to exit; negative when the run failed
};

Times RunOnce(const std::string& program, const std::vector<std::string>& arguments,
              const std::filesystem::path& profile) {
    std::filesystem::remove_all(profile.parent_path());
    std::filesystem::create_directories(profile.parent_path());
    std::vector<std::string> all = {program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    all.push_back("--profile");
    all.push_back(profile.string());
    int log[2];
    if (pipe(log) != 0) return {};
    using Clock = std::chrono::steady_clock;
    auto since = [start = Clock::now()] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(log[1], STDERR_FILENO);
        close(log[0]);
        close(log[1]);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(log[1]);
    Times times;
    std::string seen;
    char buffer[4096];
    for (ssize_t n; (n = read(log[0], buffer, sizeof buffer)) > 0;) {
        seen.append(buffer, static_cast<size_t>(n));
        if (times.firstFrame < 0 && seen.find("Application quit\n") != std::string::npos)
            times.firstFrame = since();
    }
    close(log[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && times.firstFrame >= 0)
        times.exit = since();
    return times;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path self = std::filesystem::absolute(argv[0]);
    std::string program = argc > 1 ? argv[1] : (self.parent_path() / "aviora").string();
    if (access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "start_bench: no game program at %s\n", program.c_str());
        return 1;
    }
    frontend_test::Xvfb xvfb(1280, 720);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::path profile = std::filesystem::temp_directory_path() /
                                    ("aviora-start-bench-" + std::to_string(getpid())) /
                                    "profile.db";

    const Case cases[] = {
        {"headless Menu", {"--headless", "--scene", "Menu", "--frames", "1"}, false, 150},
        {"headless Gameplay1", {"--headless", "--scene", "Gameplay1", "--frames", "1"}, false, 150},
        {"window Menu", {"--scene", "Menu", "--seconds", "0"}, true, 500},
    };
    std::printf("cold start to the first frame, %d runs each\n", kRuns);
    std::printf("%-20s %16s %10s %10s %14s\n", "start", "first frame ms", "best ms", "target ms",
                "to exit ms");
    int code = 0;
    for (const Case& c : cases) {
        if (c.window) {
            if (!xvfb.ok()) {
                std::printf("%-20s skipped: %s\n", c.what, xvfb.error().c_str());
                continue;
            }
            setenv("DISPLAY", xvfb.display().c_str(), 1);
        }
        std::vector<double> firstFrames, exits;
        for (int run = 0; run < kRuns; ++run) {
            Times times = RunOnce(program, c.arguments, profile);
            if (times.exit < 0) {
                std::fprintf(stderr, "start_bench: %s failed\n", c.what);
                code = 1;
                break;
            }
            firstFrames.push_back(times.firstFrame);
            exits.push_back(times.exit);
        }
        if (firstFrames.empty()) continue;
        std::printf("%-20s %16.1f %10.1f %10.0f %14.1f\n", c.what, Median(firstFrames),
                    *std::min_element(firstFrames.begin(), firstFrames.end()), c.targetMs,
                    Median(exits));
    }
    std::filesystem::remove_all(profile.parent_path());
    return code;
}
