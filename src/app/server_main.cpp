// aviora-server: the room server for online races, one process holding its rooms, and its lobby
// in memory or shared with other servers in Redis (--lobby redis://HOST:PORT).
// Stops cleanly on SIGINT or SIGTERM, telling every client first. SIGHUP opens the log file anew
// (log rotation moves it away, then sends one) and never ends the server.
//
// It enforces the game's own call rules and its one bird per player (game/online/RoomCalls.h,
// plain data: the server links no game code).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/CommandLine.h"
#include "engine/app/Log.h"
#include "engine/app/Version.h"
#include "game/online/RoomCalls.h"
#include "net/server/BotPlayers.h"
#include "net/server/RedisLobby.h"
#include "net/server/RoomServer.h"

namespace {

// Runs a room server from command-line options until a signal asks it to stop. Options are parsed
// into the settings, checked against each other and converted to the units the server uses; then a
// lobby is built, wrapped with bots and handed to the server. Binding comes before running,
// because only then is the real port known, and the bots' address callback reads it from a shared
// atomic. This pointer is the one link between the signal handler and the server, and it is set
// only while the server can be asked to stop.
net::RoomServer* running = nullptr;

// Only passes on the request: Run then returns in main, and the teardown happens there and not
// inside the handler. A signal that finds no server running is ignored.
void OnSignal(int) {
    if (running) running->RequestStop();
}

// A handler may do almost nothing safely: it raises this flag, and a thread of ours does the
// reopening, which takes locks and allocates. The flag is read on another thread, so it is a
// lock-free atomic (safe in a handler), not a plain sig_atomic_t.
std::atomic<bool> hangupSeen{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnHangup(int) {
    hangupSeen.store(true);
}

// The server's own thread (the first host's) stays in Run; this one looks at the flag, often
// enough that a rotated log is picked up before many lines go into the moved file.
class HangupWatch {
  public:
    HangupWatch()
        : thread_([this] {
              while (!stop_.load()) {
                  if (hangupSeen.exchange(false)) {
                      engine::ReopenServerLogFile();
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          }) {}
    ~HangupWatch() {
        stop_ = true;
        thread_.join();
    }
    HangupWatch(const HangupWatch&) = delete;
    HangupWatch& operator=(const HangupWatch&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"aviora-server: lobby, matchmaking and rooms for Aviora's online races"};
    app.set_version_flag("--version", std::string("aviora-server ") + engine::kVersion);
    net::ServerSettings settings;
    net::ServerLimits& limits = settings.limits;
    limits.callRules = game::RoomCallRules();
    limits.maxObjectsPerPlayer = game::kObjectsPerPlayer;
    std::string logLevel = "info";

    app.add_option("--address", settings.address, "Address to listen on")->capture_default_str();
    app.add_option("--port", settings.port, "UDP port (0: any free port)")->capture_default_str();
    app.add_option("--region", settings.region, "Region name reported to clients")
        ->capture_default_str();
    // One thread by default: each further one needs a UDP port of its own, and a server that
    // took more than the one port its operator opened would send clients where none can reach.
    app.add_option("--threads", settings.threads,
                   "Network threads (one core each), each serving its own UDP port: --port and "
                   "the ones after it")
        ->capture_default_str()
        ->check(CLI::Range(1, 16));
    app.add_option("--app-id", settings.applicationIds,
                   "Application identity to admit (repeatable; replaces the default)")
        ->capture_default_str();
    app.add_option("--max-message-bytes", limits.maxMessageBytes,
                   "Largest message a client may send")
        ->capture_default_str();
    app.add_option("--max-string-bytes", limits.maxStringBytes, "Longest name or string value")
        ->capture_default_str();
    app.add_option("--max-parameters", limits.maxParameters,
                   "Values per call or stream entry, properties per room")
        ->capture_default_str();
    app.add_option("--max-stream-entries", limits.maxStreamEntries, "Views in one stream message")
        ->capture_default_str();
    app.add_option("--max-views-per-object", limits.maxViewsPerObject, "Network views per object")
        ->capture_default_str();
    app.add_option("--calls-per-second", limits.callsPerSecond, "Reliable messages per client")
        ->capture_default_str();
    app.add_option("--call-burst", limits.callBurst, "Reliable messages a client may send at once")
        ->capture_default_str();
    app.add_option("--streams-per-second", limits.streamsPerSecond, "Stream messages per client")
        ->capture_default_str();
    app.add_option("--stream-burst", limits.streamBurst,
                   "Stream messages a client may send at once")
        ->capture_default_str();
    app.add_option("--matchmaking-per-second", limits.matchmakingPerSecond,
                   "Random joins and room creations per client")
        ->capture_default_str();
    app.add_option("--matchmaking-burst", limits.matchmakingBurst,
                   "Random joins and room creations a client may send at once")
        ->capture_default_str();
    app.add_option("--max-buffered-calls", limits.maxBufferedCallsPerRoom,
                   "Buffered calls one room keeps")
        ->capture_default_str();
    app.add_option("--max-buffered-bytes-per-room", limits.maxBufferedBytesPerRoom,
                   "Bytes of buffered calls one room keeps")
        ->capture_default_str();
    app.add_option("--max-buffered-bytes", limits.maxBufferedBytes,
                   "Bytes of buffered calls all rooms together keep")
        ->capture_default_str();
    app.add_option("--max-objects-per-room", limits.maxObjectsPerRoom, "Networked objects per room")
        ->capture_default_str();
    app.add_option("--max-objects-per-player", limits.maxObjectsPerPlayer,
                   "Networked objects one player may have in its room (the game's: one bird)")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    app.add_option("--refused-call-strikes", limits.refusedCallStrikes,
                   "Calls the game's rules refuse a player within --refused-call-window before it "
                   "is disconnected")
        ->capture_default_str()
        ->check(CLI::Range(0, 100000));
    app.add_option("--refused-call-window", limits.refusedCallWindowSeconds,
                   "Seconds in which refused calls count")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 3600.0));
    app.add_option("--spawn-timeout", limits.spawnTimeoutSeconds,
                   "Seconds a player in a room has to make its bird before it is removed and its "
                   "seat freed (0: never)")
        ->capture_default_str()
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                char* end = nullptr;
                double seconds = std::strtod(text.c_str(), &end);
                bool number = end != text.c_str() && *end == '\0';
                return number && (seconds == 0.0 || (seconds >= 1.0 && seconds <= 600.0))
                           ? ""
                           : "must be 0 (never) or 1 to 600 seconds";
            },
            "0 or 1..600"));
    app.add_option("--max-rooms", limits.maxRooms, "Rooms on this server")->capture_default_str();
    app.add_option("--max-players", limits.maxPlayers,
                   "Connected players on this server (at most 4000 a thread)")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    int maxRoomSize = limits.maxRoomSize;
    app.add_option("--max-room-size", maxRoomSize, "Largest room a client may create")
        ->capture_default_str()
        ->check(CLI::Range(1, 255));
    app.add_option("--idle-timeout", limits.idleTimeoutSeconds,
                   "Seconds without a word before a client is dropped")
        ->capture_default_str();
    app.add_option("--peer-timeout", limits.peerTimeoutSeconds,
                   "Seconds a silent connection (a crashed game) keeps its place")
        ->capture_default_str()
        ->check(CLI::Range(3.0, 600.0));
    app.add_option("--hello-timeout", limits.helloTimeoutSeconds,
                   "Seconds a new connection has to say Hello")
        ->capture_default_str();
    app.add_option("--max-connections-per-address", limits.maxConnectionsPerAddress,
                   "Connections from one address, loopback included")
        ->capture_default_str()
        ->check(CLI::Range(1, 4096));
    app.add_option("--offender-kicks", limits.offenderKicks,
                   "Disconnects for breaking the rules after which an address must back off")
        ->capture_default_str();
    app.add_option("--offender-window", limits.offenderWindowSeconds,
                   "Seconds in which those disconnects count")
        ->capture_default_str();
    app.add_option("--offender-backoff", limits.offenderBackoffSeconds,
                   "Seconds an offending address is refused new connections")
        ->capture_default_str();
    double relayTickMs = settings.streamRelayTickSeconds * 1000.0;
    app.add_option(
           "--stream-relay-tick-ms", relayTickMs,
           "How long a room's round of stream updates may wait to share datagrams (0: not at all)")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 50.0));
    double serviceIntervalMs = settings.serviceIntervalSeconds * 1000.0;
    app.add_option("--service-interval-ms", serviceIntervalMs,
                   "Under load, how often the network is serviced (0: as often as it can be)")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 20.0));
    double matchHoldMs = settings.matchHoldSeconds * 1000.0;
    app.add_option("--match-hold-ms", matchHoldMs,
                   "How long a random join waits for a matching room another searcher is making "
                   "(0: not at all)")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 1000.0));
    std::string lobbyUrl;
    app.add_option("--lobby", lobbyUrl,
                   "A lobby shared with other servers, as redis://HOST:PORT (default: this "
                   "server's own, in memory); a Redis password is read from "
                   "AVIORA_REDIS_PASSWORD");
    std::string publicAddress;
    app.add_option("--public-address", publicAddress,
                   "With a shared lobby: the address other servers send clients to (default: "
                   "--address)");
    net::RedisLobbySettings lobbySettings;
    app.add_option("--lease", lobbySettings.leaseSeconds,
                   "With a shared lobby: seconds after which a server that stopped renewing is "
                   "gone, with its rooms")
        ->capture_default_str()
        ->check(CLI::Range(0.5, 600.0));
    app.add_option("--log-level", logLevel, "Least level logged: debug, info, warn or error")
        ->capture_default_str()
        ->check(CLI::IsMember({"debug", "info", "warn", "error"}));
    std::string logFormat = "text";
    app.add_option("--log-format", logFormat,
                   "text, or json: one object a line with time, level and message")
        ->capture_default_str()
        ->check(CLI::IsMember({"text", "json"}));
    std::string logFile;
    app.add_option("--log-file", logFile,
                   "Write the log to this file (appended to) in place of standard error; SIGHUP "
                   "opens it anew, for log rotation");

    net::RoomFillSettings fill;
    net::BotSettings bots;
    app.add_option("--bot-fill-after", fill.fillAfterSeconds,
                   "Seconds a room with free places waits before bots fill it, one a second "
                   "(0: no bots)")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 3600.0));
    app.add_option("--max-bots", bots.maxBots, "Bots running at once")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000));
    app.add_option("--bot-skill", bots.minSkill,
                   "Least skill of a bot, 0 to 1 (raised to its game type's floor)")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--bot-skill-most", bots.maxSkill, "Most skill of a bot, 0 to 1")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 1.0));

    std::string game;
    app.add_option("--game", game,
                   "The game program bots run (default: the aviora beside this program)")
        ->check(CLI::Validator(
            [](std::string& path) -> std::string {
                return net::BotPlayers::CanRun(path) ? "" : "'" + path + "' is no program to run";
            },
            "PROGRAM"));

    if (std::optional<int> code = app::Parse(app, "aviora-server", argc, argv)) return *code;
    // ENet holds at most 4095 peers a host, and every client comes in at the first one.
    if (limits.maxPlayers > 4000 * settings.threads)
        return app::UsageError("aviora-server", "--max-players: at most 4000 a thread (" +
                                                    std::to_string(4000 * settings.threads) +
                                                    " with --threads " +
                                                    std::to_string(settings.threads) + ")");
    bots.maxSkill = std::max(bots.maxSkill, bots.minSkill);
    limits.maxRoomSize = static_cast<uint8_t>(maxRoomSize);
    settings.streamRelayTickSeconds = relayTickMs / 1000.0;
    settings.serviceIntervalSeconds = serviceIntervalMs / 1000.0;
    settings.matchHoldSeconds = matchHoldMs / 1000.0;

    engine::ServerLogSettings logSettings;
    logSettings.level = spdlog::level::from_str(logLevel);
    logSettings.format = logFormat == "json" ? engine::LogFormat::Json : engine::LogFormat::Text;
    logSettings.filePath = logFile;
    std::string logError;
    if (!engine::StartServerLog(logSettings, logError))
        return app::UsageError("aviora-server",
                               "--log-file: cannot write '" + logFile + "': " + logError);
    // From here on a hangup only reopens the log, also while the server is still starting.
    struct sigaction hangup {};
    hangup.sa_handler = OnHangup;
    sigemptyset(&hangup.sa_mask);
    hangup.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &hangup, nullptr);
    HangupWatch hangupWatch;

    std::unique_ptr<net::Lobby> lobby;
    if (!lobbyUrl.empty()) {
        std::string error;
        std::optional<net::RedisLobbySettings> parsed =
            net::RedisLobbySettings::FromUrl(lobbyUrl, error);
        if (!parsed) return app::UsageError("aviora-server", "--lobby: " + error);
        parsed->leaseSeconds = lobbySettings.leaseSeconds;
        parsed->leadSeconds = settings.matchHoldSeconds;
        parsed->publicHost = !publicAddress.empty()          ? publicAddress
                             : settings.address == "0.0.0.0" ? "127.0.0.1"
                                                             : settings.address;
        if (publicAddress.empty() && settings.address == "0.0.0.0")
            engine::EngineLog().warn(
                "Lobby: other servers send players to this one at 127.0.0.1, which only works on "
                "this machine; --public-address names the address players reach it at");
        if (const char* password = std::getenv("AVIORA_REDIS_PASSWORD"))
            parsed->password = password;
        auto redis = std::make_unique<net::RedisLobby>(*parsed);
        redis->Connect();  // it keeps trying when Redis is not there yet
        lobby = std::move(redis);
    }
    // Bots are the game, connecting where the server listens. With a shared lobby each server
    // fills the rooms it holds, and only those. A server installed on its own has no game to run:
    // it says so once here rather than at every room that waits.
    bots.executable =
        game.empty() ? net::BotPlayers::Beside("aviora") : std::filesystem::absolute(game).string();
    if (fill.fillAfterSeconds > 0 && !net::BotPlayers::CanRun(bots.executable)) {
        engine::EngineLog().warn(
            "Bot filling is off: there is no game at '{}' for bots to run (--game names one)",
            bots.executable);
        fill.fillAfterSeconds = 0;
    }
    std::atomic<uint16_t> port{settings.port};
    std::string host = settings.address == "0.0.0.0" ? "127.0.0.1" : settings.address;
    net::RoomServer server(settings,
                           net::LobbyWithBots(std::move(lobby), fill, bots, [&port, host] {
                               return host + ":" + std::to_string(port.load());
                           }));
    if (!server.Bind()) return 1;
    port = server.Port();
    running = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    server.Run();
    running = nullptr;
    return 0;
}
