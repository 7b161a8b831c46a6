#include "frontend/window/WindowRunner.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <iostream>

#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/app/Settings.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "frontend/RunLogFile.h"
#include "frontend/headless/InputScript.h"
#include "frontend/window/GameWindow.h"

namespace frontend {

namespace {

constexpr double kDefaultScreenshotSeconds = 2.0;
// A frame longer than this (a stall, a breakpoint) counts as this long.
constexpr double kLongestFrame = 0.25;
constexpr int kMinimumSide = 64;
constexpr int kLargestSide = 16384;

int Fail(const std::string& message, int code = 2) {
    std::cerr << "aviora: " << message << "\n";
    return code;
}

bool SettingIsOn(const std::string& key) {
    std::string value = engine::Settings::Get(key, "");
    return value == "1" || value == "true" || value == "yes" || value == "on";
}

}  // namespace

int RunWindowed(const WindowOptions& options) {
    if (options.width < kMinimumSide || options.height < kMinimumSide ||
        options.width > kLargestSide || options.height > kLargestSide)
        return Fail("--width and --height must be between " + std::to_string(kMinimumSide) +
                    " and " + std::to_string(kLargestSide));
    if (options.seconds && (!std::isfinite(*options.seconds) || *options.seconds < 0))
        return Fail("--seconds must be 0 or more");

    RunStart start;
    std::string problem;
    if (!start.Check(options.start, problem)) return Fail(problem);
    ScriptParseResult script;
    if (options.inputPath) {
        script = LoadInputScript(*options.inputPath);
        if (!script.error.empty()) return Fail(script.error);
    }

    engine::World world;
    const engine::SceneRegistry& scenes = world.scenes();
    if (scenes.All().empty()) return Fail("no scenes are registered in this build");
    std::string sceneName = options.scene ? *options.scene : scenes.All().front().name;
    if (!scenes.Find(sceneName)) {
        std::string known;
        for (const auto& s : scenes.All()) known += "\n  " + s.name;
        return Fail("unknown scene '" + sceneName + "'. Registered scenes:" + known);
    }

    WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.fullscreen = options.fullscreen || SettingIsOn("window.fullscreen");
    config.pauseOnFocusLoss = !options.screenshotPath;
    std::string error;
    std::unique_ptr<GameWindow> window = GameWindow::Open(config, error);
    if (!window) {
        SDL_Quit();
        return Fail(error);
    }

    std::string profile =
        options.profilePath ? *options.profilePath : engine::PrefsStore::DefaultPath();
    RunLogFile logFile(profile);
    engine::PrefsStore::Current().Open(profile);
    start.Apply(world);
    engine::Application::ResetQuitRequest();
    window->Attach(world);
    world.LoadSceneNow(sceneName);

    std::optional<double> endAfter = options.seconds;
    if (options.screenshotPath && !endAfter) endAfter = kDefaultScreenshotSeconds;

    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    double played = 0.0;
    size_t next = 0;
    int code = 0;
    bool running = true;
    while (running) {
        if (!window->PumpEvents()) break;
        if (window->paused()) {
            // Nothing moves while away; the time spent there is not a frame's worth of play.
            window->WaitForEvents(100);
            last = Clock::now();
            continue;
        }
        Clock::time_point now = Clock::now();
        double dt = std::min(std::chrono::duration<double>(now - last).count(), kLongestFrame);
        if (played == 0.0) dt = 1.0 / 60.0;
        last = now;

        bool quit = false;
        while (next < script.actions.size() && script.actions[next].time <= played + 1e-9)
            ApplyScriptAction(world, script.actions[next++], quit);
        if (quit) break;
        world.Frame(dt);
        played += dt;
        window->Render();

        if (endAfter && played >= *endAfter) {
            running = false;
            if (options.screenshotPath) {
                std::string failure = window->Screenshot(*options.screenshotPath);
                if (failure.empty())
                    engine::EngineLog().info("Screenshot saved to {}", *options.screenshotPath);
                else
                    code = Fail("screenshot: " + failure, 1);
            }
        }
        if (engine::Application::IsQuitRequested()) running = false;
        window->Present();
    }

    world.NotifyApplicationQuit();
    window.reset();
    SDL_Quit();
    return code;
}

}  // namespace frontend
