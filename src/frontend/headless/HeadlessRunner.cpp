#include "frontend/headless/HeadlessRunner.h"

#include <signal.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <thread>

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
#include "game/autopilot/Autopilot.h"
#include "net/RoomClient.h"

namespace frontend {

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr double kDefaultSeconds = 10.0;
constexpr double kBotSkill = 0.7;  // a bot started without a skill

// A run asked to stop (SIGTERM, or Ctrl-C) ends like one that ran its course: the game hears that
// it quits, so what quitting books (the penalty for leaving a running online race) is booked, and
// the state is printed.
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void RequestStop(int) {
    stopRequested = 1;
}

void CatchStopSignals() {
    stopRequested = 0;
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool Fail(const std::string& message) {
    std::cerr << "aviora: " << message << "\n";
    return false;
}

// Offline a run goes as fast as the machine allows. Once the game talks to a room server, the
// server and the other peers live in real time, so from then on each frame starts 1/fps seconds
// after the one before on the wall clock; the frame time the game sees stays the same.
class WallClockPacing {
  public:
    explicit WallClockPacing(double frameTime) : frameTime_(frameTime) {}

    bool Started() const { return started_; }
    // After each frame: starts pacing once the game has a connection, then sleeps out the frame.
    void AfterFrame(engine::World& world) {
        if (!started_) {
            net::RoomClient* client = world.FindModule<net::RoomClient>();
            if (!client || !client->IsConnected()) return;
            started_ = true;
            start_ = Clock::now();
        }
        ++frames_;
        std::this_thread::sleep_until(start_ +
                                      std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(frames_ * frameTime_)));
    }

  private:
    using Clock = std::chrono::steady_clock;
    double frameTime_;
    bool started_ = false;
    Clock::time_point start_;
    long long frames_ = 0;
};

}  // namespace

int RunHeadless(const HeadlessOptions& options) {
    CatchStopSignals();
    // Everything is checked before the profile is touched or a frame runs.
    if (options.fps <= 0 || options.fps > 10000)
        return Fail("--fps must be between 1 and 10000"), 2;
    if (options.seconds && (*options.seconds < 0 || !std::isfinite(*options.seconds)))
        return Fail("--seconds must be 0 or more"), 2;
    if (options.frames && *options.frames < 0) return Fail("--frames must be 0 or more"), 2;
    RunStart start;
    std::string error;
    if (!start.Check(options.start, error)) return Fail(error), 2;
    if (options.bot && (options.inputPath || options.profilePath || options.server))
        return Fail(
                   "--bot plays with its autopilot on its own server and keeps no profile: it "
                   "takes no --input, --profile or --server"),
               2;
    if (options.autopilot && options.inputPath)
        return Fail("--autopilot plays instead of an input script: give one or the other"), 2;
    if (options.autopilot && !(*options.autopilot >= 0.0 && *options.autopilot <= 1.0))
        return Fail("--autopilot takes a skill from 0 to 1"), 2;
    ScriptParseResult script;
    if (options.inputPath) {
        script = LoadInputScript(*options.inputPath);
        if (!script.error.empty()) return Fail(script.error), 2;
    }

    engine::World world;
    const engine::SceneRegistry& scenes = world.scenes();
    std::string sceneName;
    if (options.scene) {
        sceneName = *options.scene;
    } else if (!scenes.All().empty()) {
        sceneName = scenes.All().front().name;
    }
    if (scenes.All().empty()) return Fail("no scenes are registered in this build"), 2;
    if (!scenes.Find(sceneName)) {
        std::string known;
        for (const auto& s : scenes.All()) known += (known.empty() ? " " : ", ") + s.name;
        return Fail("unknown scene '" + sceneName + "'; the scenes are" + known), 2;
    }
    if (options.server || options.bot) {
        // A server named on the command line is the one to use, never one of our own.
        engine::Settings::Set("net.server", options.bot ? *options.bot : *options.server);
        engine::Settings::Set("net.localServer", "off");
    }
    // A bot's profile lives in memory only: it opens no file.
    if (options.bot) engine::Settings::Set("net.bot", "on");

    engine::PrefsStore& store = engine::PrefsStore::Current();
    std::optional<RunLogFile> logFile;
    if (!options.bot) {
        std::string profile = RunProfilePath(options.profilePath);
        logFile.emplace(profile);
        NoteProfileInWorkingFolder(options.profilePath, profile);
        store.Open(profile);
    }
    start.Apply(world);
    uint32_t seed = static_cast<uint32_t>(start.seed().value_or(std::random_device{}()));
    // A player who leaves after its race goes when a bot would (for the soak, which plays race
    // after race with fresh copies of the game).
    std::optional<BotPlayer> leaving;
    if (options.bot) BotPlayer::Dress(seed);
    if (options.bot || options.leaveAfterRace) leaving.emplace();
    world.input().SetScreenSize(kScreenWidth, kScreenHeight);
    engine::Application::ResetQuitRequest();
    // No window to fill: full screen is only what the game chose (the remembered choice).
    engine::Application::SetFullScreen(false);

    const double frameTime = 1.0 / options.fps;
    long long frameLimit =
        options.frames ? *options.frames
                       : static_cast<long long>(
                             std::llround(options.seconds.value_or(kDefaultSeconds) * options.fps));
    world.LoadSceneNow(sceneName);

    std::unique_ptr<game::autopilot::Autopilot> pilot;
    if (options.autopilot || options.bot)
        pilot = std::make_unique<game::autopilot::Autopilot>(
            world, static_cast<float>(options.autopilot.value_or(kBotSkill)), seed);

    RunClock clock;
    WallClockPacing pacing(frameTime);
    size_t next = 0;
    bool quit = false;
    for (long long i = 0; i < frameLimit && !quit; ++i) {
        double now = static_cast<double>(i) * frameTime;
        while (next < script.actions.size() && script.actions[next].time <= now + 1e-9)
            ApplyScriptAction(world, script.actions[next++], quit);
        if (quit) break;
        if (pilot) pilot->BeforeFrame(frameTime);
        world.Frame(frameTime);
        ++clock.frame;
        clock.time = static_cast<double>(clock.frame) * frameTime;
        if (engine::Application::IsQuitRequested() || stopRequested) quit = true;
        if (leaving && leaving->Done(world, frameTime)) quit = true;
        if (!quit && i + 1 < frameLimit) pacing.AfterFrame(world);
    }
    clock.online = pacing.Started();

    // The scene as the run left it: quitting leaves the room (its birds and the room go), but what
    // quitting books, a rating penalty say, shows in the profile and the log.
    nlohmann::json state;
    if (options.printState) state = DescribeState(world, clock);
    world.NotifyApplicationQuit();
    if (options.printState) {
        nlohmann::json after = DescribeState(world, clock);
        state["profile"] = after["profile"];
        state["log"] = after["log"];
        std::cout << state.dump() << std::endl;
    }
    return 0;
}

}  // namespace frontend
