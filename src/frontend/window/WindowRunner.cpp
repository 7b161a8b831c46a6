#include "frontend/window/WindowRunner.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <random>

#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/app/Settings.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "frontend/RunLogFile.h"
#include "frontend/RunProfilePath.h"
#include "frontend/headless/BotPlayer.h"
#include "frontend/headless/HeadlessState.h"
#include "frontend/headless/InputScript.h"
#include "frontend/window/GameWindow.h"
#include "game/autopilot/Autopilot.h"
#include "net/RoomClient.h"

namespace frontend {

namespace {

constexpr double kDefaultScreenshotSeconds = 2.0;
// A frame longer than this (a stall, a breakpoint) counts as this long.
constexpr double kLongestFrame = 0.25;
constexpr int kMinimumSide = 64;
constexpr int kLargestSide = 16384;
// An unfocused window that runs on is still seen, but nobody is looking closely: a few pictures
// a second keep it current for far less work than every frame.
constexpr double kBackgroundDrawPeriod = 0.25;

int Fail(const std::string& message, int code = 2) {
    std::cerr << "aviora: " << message << "\n";
    return code;
}

// A setting that is absent reads as empty and so counts as off. The match is exact: "True" or "ON"
// is off too.
bool SettingIsOn(const std::string& key) {
    std::string value = engine::Settings::Get(key, "");
    return value == "1" || value == "true" || value == "yes" || value == "on";
}

SDL_WindowEventID EventFor(ScriptAction::WindowMoment moment) {
    switch (moment) {
        case ScriptAction::WindowMoment::FocusLost:
            return SDL_WINDOWEVENT_FOCUS_LOST;
        case ScriptAction::WindowMoment::FocusGained:
            return SDL_WINDOWEVENT_FOCUS_GAINED;
        case ScriptAction::WindowMoment::Minimise:
            return SDL_WINDOWEVENT_MINIMIZED;
        case ScriptAction::WindowMoment::Restore:
            return SDL_WINDOWEVENT_RESTORED;
    }
    return SDL_WINDOWEVENT_NONE;
}

bool TalksToARoomServer(engine::World& world) {
    net::RoomClient* client = world.FindModule<net::RoomClient>();
    return client && client->IsConnected();
}

}  // namespace

int RunWindowed(const WindowOptions& options) {
    if (options.width < kMinimumSide || options.height < kMinimumSide ||
        options.width > kLargestSide || options.height > kLargestSide)
        return Fail("--width and --height must be between " + std::to_string(kMinimumSide) +
                    " and " + std::to_string(kLargestSide));
    if (options.seconds && (!std::isfinite(*options.seconds) || *options.seconds < 0))
        return Fail("--seconds must be 0 or more");
    if (options.autopilot && !(*options.autopilot >= 0.0 && *options.autopilot <= 1.0))
        return Fail("--autopilot takes a skill from 0 to 1");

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
        for (const auto& s : scenes.All()) known += (known.empty() ? " " : ", ") + s.name;
        return Fail("unknown scene '" + sceneName + "'; the scenes are" + known);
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

    std::string profile = RunProfilePath(options.profilePath);
    RunLogFile logFile(profile);
    NoteProfileInWorkingFolder(options.profilePath, profile);
    engine::PrefsStore::Current().Open(profile);
    start.Apply(world);
    engine::Application::ResetQuitRequest();
    window->Attach(world);
    world.LoadSceneNow(sceneName);

    std::optional<double> endAfter = options.seconds;
    if (options.screenshotPath && !endAfter) endAfter = kDefaultScreenshotSeconds;
    std::unique_ptr<game::autopilot::Autopilot> pilot;
    if (options.autopilot)
        pilot = std::make_unique<game::autopilot::Autopilot>(
            world, static_cast<float>(*options.autopilot),
            static_cast<uint32_t>(start.seed().value_or(std::random_device{}())));

    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    double played = 0.0;
    // The script's clock is the play time plus the time spent away, so a script that leaves the
    // window also comes back to it.
    double scriptTime = 0.0;
    double sinceDrawn = kBackgroundDrawPeriod;
    std::optional<BotPlayer> leaving;
    if (options.leaveAfterRace) leaving.emplace();
    RunClock clock;
    size_t next = 0;
    bool quit = false;
    auto playDueActions = [&] {
        while (next < script.actions.size() && script.actions[next].time <= scriptTime + 1e-9) {
            const ScriptAction& action = script.actions[next++];
            if (action.kind == ScriptAction::Kind::Window) {
                window->PushWindowEvent(EventFor(action.moment));
            } else if (IsRawKey(action.kind)) {
                if (action.kind != ScriptAction::Kind::RawKeyUp)
                    window->PushKeyEvent(action.argument, true);
                if (action.kind != ScriptAction::Kind::RawKeyDown)
                    window->PushKeyEvent(action.argument, false);
            } else {
                ApplyScriptAction(world, action, quit);
            }
        }
    };
    bool wasAway = false;
    int code = 0;
    bool running = true;
    while (running) {
        if (!window->PumpEvents()) break;
        Clock::time_point now = Clock::now();
        double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        const bool away = window->paused();
        const bool runOn = engine::Application::RunInBackground();
        if (away != wasAway) {
            if (!away)
                engine::EngineLog().info("The window is back");
            else if (runOn)
                engine::EngineLog().info("The window is in the background: the game runs on");
            else
                engine::EngineLog().info(
                    "The window is in the background: the game holds still until it is back");
            wasAway = away;
        }
        if (away && !runOn) {
            // Nothing moves while away; the time spent there is not a frame's worth of play.
            scriptTime += elapsed;
            playDueActions();
            if (quit) break;
            window->WaitForEvents(100);
            continue;
        }
        double dt = std::min(elapsed, kLongestFrame);
        if (played == 0.0) dt = 1.0 / 60.0;

        playDueActions();
        if (quit) break;
        if (pilot) pilot->BeforeFrame(dt);
        world.Frame(dt);
        played += dt;
        scriptTime += dt;
        ++clock.frame;
        clock.online = clock.online || TalksToARoomServer(world);

        // Away, the world and the room are served every frame all the same; only the picture
        // waits (and is not drawn at all while nobody can see the window).
        const bool ending = endAfter && played >= *endAfter;
        sinceDrawn += dt;
        const bool draw = !away || (ending && options.screenshotPath) ||
                          (!window->minimised() && sinceDrawn >= kBackgroundDrawPeriod);
        if (draw) {
            window->Render();
            sinceDrawn = 0.0;
        }

        if (ending) {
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
        if (leaving && leaving->Done(world, dt)) running = false;
        if (draw)
            window->Present();
        else
            window->KeepPace();
    }

    clock.time = played;
    nlohmann::json state;
    if (options.printState) state = DescribeState(world, clock);
    world.NotifyApplicationQuit();
    if (options.printState) {
        // What quitting books (a penalty for leaving a running race) shows in the profile.
        nlohmann::json after = DescribeState(world, clock);
        state["profile"] = after["profile"];
        state["log"] = after["log"];
        std::cout << state.dump() << std::endl;
    }
    window.reset();
    SDL_Quit();
    return code;
}

}  // namespace frontend
