// aviora: the game. With --headless it runs without a window (see HeadlessRunner.h).
#include <CLI/CLI.hpp>
#include <cstdlib>

#include "app/CommandLine.h"
#include "engine/app/Log.h"
#include "engine/app/Settings.h"
#include "engine/app/Version.h"
#include "frontend/RunSettings.h"
#include "frontend/headless/HeadlessRunner.h"
#include "frontend/window/WindowRunner.h"
#include "game/content/Content.h"
#include "net/LocalRoomServer.h"
#include "net/server/BotPlayers.h"

int main(int argc, char** argv) {
    CLI::App app{"Aviora: a casual 3D bird-racing game"};
    app.set_version_flag("--version", std::string("aviora ") + engine::kVersion);

    bool headless = false;
    frontend::HeadlessOptions options;
    std::vector<std::string> settings;
    std::string scene, profile, clock, input, server, seed;
    double seconds = 0;
    long long frames = 0;

    app.add_flag("--headless", headless, "Run without a window, driven by an input script");
    auto* sceneOption =
        app.add_option("--scene", scene, "Scene to start in (default: the first of the build)");
    auto* profileOption =
        app.add_option("--profile", profile, "Profile database file (created if absent)");
    app.add_option("--pref", options.start.prefs,
                   "Write a profile key first: KEY=i:INT, KEY=f:FLOAT or KEY=s:TEXT");
    auto* seedOption = app.add_option("--seed", seed, "Seed of the random generator");
    auto* clockOption = app.add_option("--clock", clock, "Local time of day at start, HH:MM:SS");
    auto* inputOption = app.add_option("--input", input, "Input script");
    double autopilot = 1.0;
    auto* autopilotOption =
        app.add_option("--autopilot", autopilot, "Play with the autopilot of this skill, 0 to 1");
    auto* secondsOption =
        app.add_option("--seconds", seconds, "Run time in seconds (headless; default 10)");
    auto* framesOption = app.add_option("--frames", frames, "Run time in frames (headless)");
    secondsOption->excludes(framesOption);
    app.add_option("--fps", options.fps, "Fixed frame rate (headless; default 60)");
    auto* serverOption = app.add_option("--server", server, "Room server HOST:PORT");
    std::string bot;
    auto* botOption = app.add_option(
        "--bot", bot, "Play as a bot in a room on the server HOST:PORT (headless, no profile)");
    app.add_flag("--leave-after-race", options.leaveAfterRace,
                 "End the run once the race has ended and its result is booked (3 to 10 s "
                 "after), or when the server goes");
    app.add_flag("--state", options.printState, "Print the final state as JSON on the last line");
    app.add_option("--set", settings, "A run setting KEY=VALUE (repeatable)");

    frontend::WindowOptions window;
    std::string screenshot;
    app.add_flag("--fullscreen", window.fullscreen, "Fill the screen (windowed game)");
    app.add_option("--width", window.width, "Window width in pixels (default 1280)");
    app.add_option("--height", window.height, "Window height in pixels (default 720)");
    auto* screenshotOption =
        app.add_option("--screenshot", screenshot,
                       "Save a PNG of the window after --seconds (default 2), then quit");

    if (std::optional<int> code = app::Parse(app, "aviora", argc, argv)) return *code;

    // Everything is checked before anything is set, so a refused command line changes nothing.
    for (const auto& s : settings) {
        auto assignment = engine::Settings::SplitAssignment(s);
        if (!assignment) return app::UsageError("aviora", "--set '" + s + "': expected KEY=VALUE");
        std::string problem = frontend::CheckRunSetting(assignment->first, assignment->second);
        if (!problem.empty()) return app::UsageError("aviora", "--set '" + s + "': " + problem);
    }
    for (auto [option, address] : {std::pair{serverOption, &server}, std::pair{botOption, &bot}}) {
        if (*option && !frontend::IsServerAddress(*address))
            return app::UsageError("aviora", option->get_name() + " '" + *address +
                                                 "': expected HOST:PORT with a port from 1 to "
                                                 "65535");
    }
    for (const auto& s : settings) {
        auto [key, value] = *engine::Settings::SplitAssignment(s);
        engine::Settings::Set(key, value);
    }
    if (*sceneOption) options.scene = scene;
    if (*profileOption) options.profilePath = profile;
    if (*seedOption) options.start.seed = seed;
    if (*clockOption) options.start.clock = clock;
    if (*inputOption) options.inputPath = input;
    if (*autopilotOption) options.autopilot = autopilot;
    if (*secondsOption) options.seconds = seconds;
    if (*framesOption) options.frames = frames;
    if (*serverOption) options.server = server;
    if (*botOption) options.bot = bot;

    // The server the game starts for local play fills waiting rooms with bots: copies of this
    // program, headless.
    if (!options.bot) {
        net::SetLocalServerLobby([](const std::string& address) {
            net::RoomFillSettings fill;
            std::string after = engine::Settings::Get("net.botFillAfter", "12");
            char* end = nullptr;
            double seconds = std::strtod(after.c_str(), &end);
            if (end == after.c_str() || *end != '\0' || !(seconds >= 0.0 && seconds <= 3600.0)) {
                engine::EngineLog().warn(
                    "net.botFillAfter '{}' is no number of seconds from 0 to 3600; using 12",
                    after.substr(0, 64));
                seconds = 12.0;
            }
            fill.fillAfterSeconds = seconds;
            net::BotSettings bots;
            bots.executable = net::BotPlayers::ThisProgram();
            return net::LobbyWithBots(nullptr, fill, bots, [address] { return address; });
        });
    }

    game::RegisterContent();

    if (headless) return frontend::RunHeadless(options);

    window.scene = options.scene;
    window.profilePath = options.profilePath;
    window.seconds = options.seconds;
    window.inputPath = options.inputPath;
    window.autopilot = options.autopilot;
    window.printState = options.printState;
    window.leaveAfterRace = options.leaveAfterRace;
    window.start = options.start;
    if (*screenshotOption) window.screenshotPath = screenshot;
    if (options.server) {
        // A server named on the command line is the one to use, never one of our own.
        engine::Settings::Set("net.server", *options.server);
        engine::Settings::Set("net.localServer", "off");
    }
    return frontend::RunWindowed(window);
}
