// `aviora --headless`: the game with no window, at a fixed frame rate on a 1920 x 1080 virtual
// screen, driven by an input script, for tests, bots, benchmarks and bug reports. Its flags and
// its --state output are a public contract (see README): keep them stable.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/RunStart.h"

namespace frontend {

struct HeadlessOptions {
    std::optional<std::string> scene;  // default: the first scene of the build
    std::optional<std::string> profilePath;
    StartOptions start;  // --pref, --seed, --clock
    std::optional<std::string> inputPath;
    std::optional<double> autopilot;  // skill 0..1: plays instead of an input script
    std::optional<double> seconds;
    std::optional<long long> frames;
    int fps = 60;
    std::optional<std::string> server;  // HOST:PORT
    std::optional<std::string> bot;     // HOST:PORT: a bot player there (BotPlayer.h)
    bool printState = false;
};

// Runs the game headless; returns the process exit code. Errors (unknown scene, malformed
// script, bad --pref) are written to stderr and give a non-zero code before the first frame.
int RunHeadless(const HeadlessOptions& options);

}  // namespace frontend
