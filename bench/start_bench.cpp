// Cold start to the first frame, as a player starts the game: the aviora program (beside this one
// in the build) run from scratch, up to and through its first frame, for the headless menu, the
// headless dashing race and the window's menu (1280 x 720 under Xvfb, software GL). Each run
// gets a fresh profile; the median and the fastest of several runs are printed beside the
// target. The figure includes the process's own exit, which is short.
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

// Milliseconds from fork to exit, or a negative number when the run failed.
double RunOnce(const std::string& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& profile) {
    std::filesystem::remove_all(profile.parent_path());
    std::filesystem::create_directories(profile.parent_path());
    std::vector<std::string> all = {program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    all.push_back("--profile");
    all.push_back(profile.string());
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1.0;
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
    std::printf("%-20s %10s %10s %10s\n", "start", "median ms", "best ms", "target ms");
    int code = 0;
    for (const Case& c : cases) {
        if (c.window) {
            if (!xvfb.ok()) {
                std::printf("%-20s skipped: %s\n", c.what, xvfb.error().c_str());
                continue;
            }
            setenv("DISPLAY", xvfb.display().c_str(), 1);
        }
        std::vector<double> times;
        for (int run = 0; run < kRuns; ++run) {
            double ms = RunOnce(program, c.arguments, profile);
            if (ms < 0) {
                std::fprintf(stderr, "start_bench: %s failed\n", c.what);
                code = 1;
                break;
            }
            times.push_back(ms);
        }
        if (times.empty()) continue;
        std::sort(times.begin(), times.end());
        std::printf("%-20s %10.1f %10.1f %10.0f\n", c.what, times[times.size() / 2], times.front(),
                    c.targetMs);
    }
    std::filesystem::remove_all(profile.parent_path());
    return code;
}
