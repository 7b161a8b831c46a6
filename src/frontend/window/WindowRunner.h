// `aviora` without --headless: the game in a window, on the first scene of the build or on
// --scene. With --screenshot the run saves a picture of the window after --seconds of play
// (2 by default) and ends; --seconds alone ends the run after that long. --input plays an input
// script as the headless runner does, on the window's clock (the play time the frames add up,
// plus any time spent away from the window), so whatever state a script reaches can be looked at
// and shot; the script's window moments (focus-lost, minimise, ...) come to the window as the
// system's events would. --autopilot plays as in a headless run, alongside the script;
// --leave-after-race ends the run as there, and --state prints the headless runner's JSON state
// at the end.
//
// Away from the window (unfocused or minimised) an offline game holds still; once the game asks
// to run in the background (online), the world steps on at the wall clock's pace and only the
// picture is drawn less often (never while minimised).
#pragma once

#include <optional>
#include <string>

#include "frontend/RunStart.h"

namespace frontend {

struct WindowOptions {
    std::optional<std::string> scene;  // default: the first scene of the build
    std::optional<std::string> profilePath;
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    std::optional<std::string> screenshotPath;
    std::optional<double> seconds;
    std::optional<std::string> inputPath;
    std::optional<double> autopilot;  // skill 0..1
    bool leaveAfterRace = false;      // as in a headless run
    bool printState = false;
    StartOptions start;  // --pref, --seed, --clock
};

// Returns the process exit code: 0 after a normal end, 2 when the run cannot start (unknown
// scene, bad options, no display, no OpenGL ES 3.0), 1 when a screenshot cannot be written.
int RunWindowed(const WindowOptions& options);

}  // namespace frontend
