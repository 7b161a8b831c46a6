// Load tool for the room server: N bot clients in rooms of six, each streaming a transform 25
// times a second and making a few remote calls, through one server process (forked from this
// one, so its CPU and memory are its own). Prints delivered messages per second, the share of
// what was sent that was delivered (streams and calls apart: a server that sheds stale stream
// updates delivers fewer of them, but every call), the streams a bot sent a second (fewer when
// a server past its capacity asks for fewer, as the game's client honours it), relay latency
// (sender's send to a receiver's poll) p50/p99/max, and the server's CPU and resident memory.
//
//   bench_net_load                                  # 300 clients for 5 s
//   bench_net_load --clients 3000 --seconds 20      # the 500-room target run
//   bench_net_load --clients 6000 --server-threads 2 --hog 8   # past capacity, on a busy machine
//   bench_net_load --servers 3 --clients 9000       # three servers behind one Redis lobby
//
// --hog starts busy threads beside the bots (after the server is forked), standing for the
// other work of a shared machine. The target: past its capacity the server keeps p99 under
// 50 ms by shedding stale stream updates, and every call arrives.
//
// With --servers K the tool starts a redis-server of its own (or uses --redis) and K server
// processes sharing it; each room's players come in at different servers and are sent on to the
// one holding the room. It prints each server's figures and the total. Every run prints the join
// latency of players who come while the rooms race: from a joiner's connection to the first
// server to its arrival in the room, on the server that holds it.
//
// The bots are raw client sessions (no engine worlds), spread over a few threads that poll them
// in turn; the latency therefore includes up to one polling pass on the receiving side. They
// poll rather than sleep on their sockets on purpose: waking a sleeping thread for every
// datagram would be paid by the server's sends (loopback delivers in the sender's time), a cost
// clients on other machines never put on it (watching the bots' sockets with epoll, even
// without sleeping on them, cost the server 6% of its time in the callbacks its sends ran). A
// pass done within a millisecond sleeps out the rest of it, so that bots with little to do leave
// the cores to the server beside them: spinning bot threads took the CPU from the server they
// measure and made it look collapsed at 3,000.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.h"
#include "engine/app/Log.h"
#include "game/online/RoomCalls.h"
#include "net/ClientSession.h"
#include "net/ViewIds.h"
#include "net/server/RoomServer.h"

using namespace net;
using bench::ProcessUsage;
using bench::ServerProcess;
using bench::UsageOf;
using namespace net::protocol;

namespace {

constexpr int kRoomSize = 6;
constexpr int kStreamsPerSecond = 25;
constexpr int64_t kPassMicros = 1000;  // the shortest polling pass over a thread's bots
// Players arrive over seconds, not all in one instant: thousands of handshakes at once only
// measure how the server copes with a flood of them.
constexpr double kConnectsPerSecond = 2000;

int64_t NowMicros() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration_cast<microseconds>(steady_clock::now() - start).count();
}

// A bot that lost its connection and came back may find its old one still held until the
// server's peer time-out; the limit leaves room for that. One thread holds at most 4,000.
size_t MaxPlayers(size_t clients, size_t threads) {
    return std::min<size_t>(4000 * threads, clients + clients / 10 + 16);
}

ServerProcess ForkServer(size_t clients, size_t threads, double relayTick, double serviceInterval,
                         int cpu, const net::RedisLobbySettings* lobby) {
    ServerSettings settings;
    settings.port = 0;
    settings.threads = threads;
    settings.limits.maxPlayers = MaxPlayers(clients, threads);
    settings.limits.maxRooms = clients / kRoomSize + 16;
    settings.limits.maxConnectionsPerAddress = 2 * clients + 16;  // every bot is on loopback
    // The game's rules, as aviora-server runs: each bot's call is checked against them, and
    // each bot makes its one object as it joins, in time for the spawn time-out.
    settings.limits.callRules = game::RoomCallRules();
    settings.limits.maxObjectsPerPlayer = game::kObjectsPerPlayer;
    if (relayTick >= 0) settings.streamRelayTickSeconds = relayTick;
    if (serviceInterval >= 0) settings.serviceIntervalSeconds = serviceInterval;
    return bench::ForkServer(settings, cpu, lobby);
}

// A redis-server of the run's own on a loopback port, nothing kept on disk; stopped by its pid.
pid_t StartRedis(uint16_t port, const std::string& dir) {
    pid_t pid = fork();
    if (pid == 0) {
        std::string p = std::to_string(port);
        freopen("/dev/null", "w", stdout);
        execlp("redis-server", "redis-server", "--port", p.c_str(), "--bind", "127.0.0.1", "--dir",
               dir.c_str(), "--save", "", "--appendonly", "no", nullptr);
        _exit(127);
    }
    return pid;
}

struct Bot;

struct Shared {
    std::vector<std::atomic<bool>> roomReady;    // per group: its creator is in the room
    std::vector<std::atomic<bool>> roomRefused;  // per group: its creator was turned away
    std::vector<std::atomic<int>> members;       // per group: bots in the room
    std::atomic<int> ready{0};
    std::atomic<int> failed{0};
    // Bots a full server turned away before the races (each thread holds at most 4,000): the
    // others race on in rooms of fewer than six.
    std::atomic<int> turnedAway{0};
    std::atomic<int> setupRetries{0};
    std::atomic<bool> go{false};
    std::atomic<int64_t> goAt{0};  // when go was given, in NowMicros
    // What was sent in [from, to] (NowMicros) is measured, on arrival too: a message sent late in
    // the window and delivered after it still counts, one lost does not.
    std::atomic<int64_t> from{INT64_MAX};
    std::atomic<int64_t> to{INT64_MAX};
    bool Measured(int64_t sentAt) const { return sentAt >= from && sentAt <= to; }
    std::atomic<bool> stop{false};
    explicit Shared(size_t groups) : roomReady(groups), roomRefused(groups), members(groups) {}
    // One per recipient: the rest of the sender's room.
    int Recipients(const Bot& bot) const;
};

struct Bot {
    ClientSession session;
    int index = 0;
    int group = 0;
    bool creator = false;
    bool ready = false;
    int32_t viewId = 0;
    uint32_t streamPhaseMicros = 0;
    int64_t nextStreamAt = 0;
    int64_t nextCallAt = 0;
    int64_t retryJoinAt = -1;
    int64_t reconnectAt = -1;
    int connectAttempts = 1;
    int failedJoins = 0;
    uint16_t port = 0;  // the server it comes in at
};

int Shared::Recipients(const Bot& bot) const {
    return members[size_t(bot.group)] - 1;
}

struct ThreadResult {
    std::vector<uint32_t> latencies;      // streams and calls
    std::vector<uint32_t> callLatencies;  // calls alone (a few in a hundred of the above)
    // Between two polls of the same bots while measuring: what the tool's own lag adds to a
    // latency, at most.
    std::vector<uint32_t> passes;
    uint64_t delivered = 0;  // streams and calls
    uint64_t callsDelivered = 0;
    // Sent while measuring, one per recipient (the rest of the room).
    uint64_t expected = 0;
    uint64_t callsExpected = 0;
    uint64_t streamsSent = 0;  // by the bots, while measuring
};

void Handle(Bot& bot, ClientSession::Event& event, Shared& shared, ThreadResult& result) {
    std::string label = "bench-" + std::to_string(bot.group);
    switch (event.kind) {
        case ClientSession::Event::Kind::Connected:
            bot.session.Send(Hello{kVersion, "aviora", "bench", "local"});
            return;
        case ClientSession::Event::Kind::Disconnected:
            // A connection that fails before the races start tries again, as a player would;
            // a third failure ends the run. One that was in its room comes back as a joiner:
            // the room carries on with the others. A bot a full server turns away stays out.
            if (event.cause == DisconnectCause::ServerFull && !bot.ready && !shared.go) {
                if (bot.creator) shared.roomRefused[bot.group] = true;
                shared.turnedAway++;
                return;
            }
            if ((!bot.ready || !shared.go) && !shared.stop &&
                event.cause != DisconnectCause::ServerFull && bot.connectAttempts < 3) {
                if (bot.ready) {
                    bot.ready = false;
                    bot.creator = false;
                    shared.ready--;
                    shared.members[bot.group]--;
                }
                bot.connectAttempts++;
                bot.reconnectAt = NowMicros() + 200000;
                shared.setupRetries++;
                return;
            }
            if (!shared.stop) {
                std::fprintf(stderr, "bot %d disconnected: %s %s\n", bot.index,
                             DisconnectCauseName(event.cause), event.reason.c_str());
                shared.failed++;
            }
            return;
        case ClientSession::Event::Kind::Message:
            break;
    }
    ServerMessage& m = event.message;
    if (std::holds_alternative<Welcome>(m)) {
        if (bot.creator)
            bot.session.Send(CreateRoom{kRoomSize, {{label, Value(label)}}, {label}, true, true});
        else
            bot.session.Send(JoinRandomRoom{{{label, Value(label)}}, kRoomSize});
    } else if (std::holds_alternative<JoinRandomFailed>(m)) {
        // Within the server's limit of matchmaking requests. A room's maker that came back and
        // still finds no room once its old connection's seat must have been freed (the server's
        // peer time-out) takes it that the room went with it.
        if (bot.index % kRoomSize == 0 && ++bot.failedJoins > 50)
            bot.session.Send(CreateRoom{kRoomSize, {{label, Value(label)}}, {label}, true, true});
        else
            bot.retryJoinAt = NowMicros() + 200000;
    } else if (auto* joined = std::get_if<RoomJoined>(&m)) {
        bot.viewId = ViewIds::FirstIdOfActor(joined->localActor);
        bot.streamPhaseMicros = joined->streamPhaseMicros;
        bot.session.Send(Instantiate{"Bench/Bird", {}, {1.f, 0.f, 0.f, 0.f}, false, {bot.viewId}});
        if (bot.creator) shared.roomReady[bot.group] = true;
        bot.ready = true;
        shared.ready++;
        shared.members[bot.group]++;
    } else if (auto* stream = std::get_if<StreamReceived>(&m)) {
        int64_t now = NowMicros();
        for (const StreamEntry& e : stream->entries)
            if (e.values.size() == 3 && KindOf(e.values[2]) == ValueKind::Int &&
                shared.Measured(std::get<int32_t>(e.values[2]))) {
                result.latencies.push_back(uint32_t(now - std::get<int32_t>(e.values[2])));
                result.delivered++;
            }
    } else if (auto* call = std::get_if<RpcReceived>(&m)) {
        if (call->args.size() != 1 || !shared.Measured(std::get<int32_t>(call->args[0]))) return;
        uint32_t latency = uint32_t(NowMicros() - std::get<int32_t>(call->args[0]));
        result.latencies.push_back(latency);
        result.callLatencies.push_back(latency);
        result.delivered++;
        result.callsDelivered++;
    }
}

// Microseconds to the bot's next stream tick at least `notBefore` away.
int64_t NextTickIn(const Bot& bot, int64_t notBefore) {
    if (!bot.session.Clock().Known()) return notBefore > 0 ? 2 * notBefore : 0;
    return int64_t(bot.session.SecondsToTick(1.0 / kStreamsPerSecond, bot.streamPhaseMicros,
                                             double(notBefore) * 1e-6) *
                   1e6);
}

// Each bot comes in at a server of its own choosing (`ports`), so a room's players reach
// different servers and most are sent on to the one that holds it.
void RunBots(std::vector<Bot*> bots, Shared& shared, std::vector<uint16_t> ports,
             int callsPerSecond, double connectsPerSecond, ThreadResult& result) {
    std::vector<ClientSession::Event> events;
    // Creators connect first, the others once their room is there.
    std::vector<Bot*> waiting = bots;
    size_t connected = 0;
    int64_t started = NowMicros();
    int64_t streamPeriod = 1000000 / kStreamsPerSecond;
    int64_t callPeriod = callsPerSecond > 0 ? 1000000 / callsPerSecond : INT64_MAX;
    int64_t lastPass = -1;
    while (!shared.stop) {
        // Connect gradually, at the arrival pace, so thousands of handshakes don't land in one
        // instant; creators first, the others once their room is there.
        size_t due = size_t(double(NowMicros() - started) * 1e-6 * connectsPerSecond) + 1;
        int startedNow = 0;
        std::erase_if(waiting, [&](Bot* bot) {
            if (shared.roomRefused[bot->group]) {  // no room to join
                shared.turnedAway++;
                return true;
            }
            if (startedNow == 8 || connected >= due ||
                !(bot->creator || shared.roomReady[bot->group]))
                return false;
            ++startedNow;
            ++connected;
            bot->port = ports[size_t(bot->group + bot->index) % ports.size()];
            bot->session.Connect("127.0.0.1", bot->port);
            return true;
        });
        int64_t now = NowMicros();
        if (lastPass >= 0 && shared.Measured(now))
            result.passes.push_back(uint32_t(now - lastPass));
        lastPass = now;
        for (Bot* bot : bots) {
            events.clear();
            bot->session.Poll(events);
            for (auto& e : events) Handle(*bot, e, shared, result);
            if (bot->reconnectAt >= 0 && now >= bot->reconnectAt) {
                bot->reconnectAt = -1;
                bot->session.Connect("127.0.0.1", bot->port);
            }
            if (bot->retryJoinAt >= 0 && now >= bot->retryJoinAt && shared.roomReady[bot->group]) {
                std::string label = "bench-" + std::to_string(bot->group);
                bot->session.Send(JoinRandomRoom{{{label, Value(label)}}, kRoomSize});
                bot->retryJoinAt = -1;
            }
            // Rooms start their races one after another over the first second, as real ones
            // would, rather than all in one instant.
            if (bot->ready && shared.go &&
                now >= shared.goAt +
                           int64_t(bot->group) * 1000000 / int64_t(shared.roomReady.size())) {
                if (bot->nextStreamAt == 0) {
                    // Streams on the room's ticks, as the game's client sends them; calls
                    // made at moments spread over their period.
                    bot->nextStreamAt = now + NextTickIn(*bot, 0);
                    bot->nextCallAt =
                        now + (bot->index * 104729) % std::max<int64_t>(1, callPeriod);
                }
                if (now >= bot->nextStreamAt) {
                    // A call made since the last tick leaves with this one, as the game's
                    // client sends them; its latency counts from here.
                    if (callsPerSecond > 0 && now >= bot->nextCallAt) {
                        int32_t sentAt = int32_t(NowMicros());
                        bot->session.Send(CallRpc{bot->viewId, "SyncDistance", {sentAt}, false});
                        bot->nextCallAt += callPeriod;
                        if (shared.Measured(sentAt)) {
                            result.expected += shared.Recipients(*bot);
                            result.callsExpected += shared.Recipients(*bot);
                        }
                    }
                    // A server past its capacity may ask for fewer updates, as the game's
                    // client honours it.
                    if (bot->session.StreamTickKept(1.0 / kStreamsPerSecond,
                                                    bot->streamPhaseMicros)) {
                        float t = float(now) * 1e-6f;
                        int32_t sentAt = int32_t(NowMicros());
                        bot->session.Send(
                            SendStream{{{bot->viewId,
                                         {engine::Vector3(t, 1.f, 2.f),
                                          engine::Quaternion(1.f, 0.f, 0.f, 0.f), sentAt}}}});
                        if (shared.Measured(sentAt)) {
                            result.expected += shared.Recipients(*bot);
                            result.streamsSent++;
                        }
                    }
                    bot->nextStreamAt = now + NextTickIn(*bot, streamPeriod / 2);
                }
            }
            bot->session.Flush();
        }
        int64_t spent = NowMicros() - now;
        if (spent < kPassMicros)
            std::this_thread::sleep_for(std::chrono::microseconds(kPassMicros - spent));
    }
}

struct JoinProbes {
    std::vector<uint32_t> joins;  // microseconds
    int failed = 0;
    int full = 0;  // of the failed: turned away by a full server
};

// Players who come while the rooms race, a pair at a time on a thread of their own (so that the
// bots' polling passes are not in the figure): one makes a room of two at one server, and the
// other, connecting to the next server, joins it, sent on to the first when there are several.
// The joiner's time from its connection to its arrival in the room is the join latency.
void RunJoinProbes(Shared& shared, std::vector<uint16_t> ports, JoinProbes& probes) {
    std::vector<ClientSession::Event> events;
    auto hello = Hello{kVersion, "aviora", "bench", "local"};
    for (size_t round = 0; !shared.stop && NowMicros() <= shared.to; ++round) {
        if (NowMicros() < shared.from) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        std::string label = "probe-" + std::to_string(round);
        ClientSession maker, joiner;
        int64_t start = 0;
        bool joined = false;
        bool full = false;
        maker.Connect("127.0.0.1", ports[round % ports.size()]);
        int64_t deadline = NowMicros() + 3000000;
        while (!joined && !full && !shared.stop && NowMicros() < deadline) {
            events.clear();
            maker.Poll(events);
            for (auto& e : events) {
                if (e.kind == ClientSession::Event::Kind::Connected) maker.Send(hello);
                full |= e.kind == ClientSession::Event::Kind::Disconnected &&
                        e.cause == DisconnectCause::ServerFull;
                if (e.kind != ClientSession::Event::Kind::Message) continue;
                if (std::holds_alternative<Welcome>(e.message))
                    maker.Send(CreateRoom{2, {{label, Value(label)}}, {label}, true, true});
                if (std::holds_alternative<RoomJoined>(e.message)) {
                    start = NowMicros();
                    joiner.Connect("127.0.0.1", ports[(round + 1) % ports.size()]);
                }
            }
            maker.Flush();
            events.clear();
            joiner.Poll(events);
            for (auto& e : events) {
                if (e.kind == ClientSession::Event::Kind::Connected) joiner.Send(hello);
                full |= e.kind == ClientSession::Event::Kind::Disconnected &&
                        e.cause == DisconnectCause::ServerFull;
                if (e.kind != ClientSession::Event::Kind::Message) continue;
                if (std::holds_alternative<Welcome>(e.message))
                    joiner.Send(JoinRandomRoom{{{label, Value(label)}}, 2});
                if (std::holds_alternative<RoomJoined>(e.message)) {
                    probes.joins.push_back(uint32_t(NowMicros() - start));
                    joined = true;
                }
            }
            joiner.Flush();
        }
        if (!joined) {
            probes.failed++;
            probes.full += full;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a trickle, not a crowd
    }
}

double Percentile(const std::vector<uint32_t>& sorted, double p) {
    if (sorted.empty()) return 0;
    return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))] / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Room server load: bots in rooms of six streaming and calling through one server"};
    int clients = 300;
    double seconds = 5;
    int threads = int(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u));
    int callsPerSecond = 2;
    double relayTickMs = -1;
    double serviceIntervalMs = -1;
    int serverCpu = -1;
    size_t serverThreads = 1;
    int hog = 0;
    app.add_option("--clients", clients, "Bot clients (rooms of six)")->capture_default_str();
    app.add_option("--server-threads", serverThreads, "The server's network threads")
        ->capture_default_str();
    app.add_option("--hog", hog, "Busy threads beside the bots, as other work on the machine")
        ->capture_default_str();
    app.add_option("--seconds", seconds, "Measured seconds")->capture_default_str();
    app.add_option("--threads", threads, "Threads driving the bots")->capture_default_str();
    app.add_option("--calls-per-second", callsPerSecond, "Remote calls per bot per second")
        ->capture_default_str();
    app.add_option("--relay-tick-ms", relayTickMs,
                   "Server's stream relay tick in milliseconds (default: the server's own)");
    app.add_option("--service-interval-ms", serviceIntervalMs,
                   "Server's network service interval under load (default: the server's own)");
    app.add_option("--server-cpu", serverCpu,
                   "Pin the server to this CPU and keep the bots off it (default: no pinning); "
                   "with several servers, they take this CPU and the ones after it");
    int serverCount = 1;
    app.add_option("--servers", serverCount, "Server processes behind one Redis lobby")
        ->capture_default_str()
        ->check(CLI::Range(1, 16));
    std::string redisUrl;
    app.add_option("--redis", redisUrl,
                   "With --servers: the Redis lobby to use, redis://HOST:PORT (default: one of the "
                   "run's own)");
    CLI11_PARSE(app, argc, argv);
    clients = std::max(kRoomSize, clients / kRoomSize * kRoomSize);
    engine::SetConsoleLogging(getenv("BENCH_LOG") != nullptr);

    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    pid_t redis = -1;
    std::string redisDir;
    std::optional<net::RedisLobbySettings> lobby;
    if (serverCount > 1 || !redisUrl.empty()) {
        if (redisUrl.empty()) {
            char pattern[] = "/tmp/aviora-bench-redis-XXXXXX";
            redisDir = mkdtemp(pattern) ? pattern : "/tmp";
            uint16_t redisPort = uint16_t(20000 + getpid() % 20000);
            redis = StartRedis(redisPort, redisDir);
            redisUrl = "redis://127.0.0.1:" + std::to_string(redisPort);
        }
        std::string error;
        lobby = net::RedisLobbySettings::FromUrl(redisUrl, error);
        if (!lobby) {
            std::fprintf(stderr, "--redis: %s\n", error.c_str());
            return 2;
        }
        for (int i = 0; i < 100; ++i) {  // until it answers
            net::RedisLobby probe(*lobby);
            if (probe.Connect()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    std::vector<ServerProcess> children;
    std::vector<uint16_t> ports;
    for (int k = 0; k < serverCount; ++k) {
        children.push_back(ForkServer(
            size_t(clients), serverThreads, relayTickMs / 1000.0, serviceIntervalMs / 1000.0,
            serverCpu >= 0 ? serverCpu + k : -1, lobby ? &*lobby : nullptr));
        ports.push_back(children.back().port);
        if (children.back().pid < 0 || children.back().port == 0) {
            std::fprintf(stderr, "server %d did not start\n", k);
            return 1;
        }
    }
    if (serverCpu >= 0) {
        // The bots' threads inherit this.
        cpu_set_t others;
        sched_getaffinity(0, sizeof others, &others);
        for (int k = 0; k < serverCount; ++k) CPU_CLR(serverCpu + k, &others);
        sched_setaffinity(0, sizeof others, &others);
    }

    std::atomic<bool> hogging{true};
    std::vector<std::thread> hogs;
    for (int i = 0; i < hog; ++i)
        hogs.emplace_back([&hogging] {
            volatile uint64_t spin = 0;
            while (hogging.load(std::memory_order_relaxed)) spin = spin + 1;
        });

    size_t groups = size_t(clients / kRoomSize);
    Shared shared(groups);
    std::vector<std::unique_ptr<Bot>> bots;
    for (int i = 0; i < clients; ++i) {
        auto bot = std::make_unique<Bot>();
        bot->index = i;
        bot->group = i / kRoomSize;
        bot->creator = i % kRoomSize == 0;
        bots.push_back(std::move(bot));
    }
    std::vector<ThreadResult> results(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        std::vector<Bot*> mine;
        for (int i = t; i < clients; i += threads) mine.push_back(bots[size_t(i)].get());
        workers.emplace_back(RunBots, std::move(mine), std::ref(shared), ports, callsPerSecond,
                             kConnectsPerSecond / threads, std::ref(results[size_t(t)]));
    }

    auto setupDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (shared.ready + shared.turnedAway < clients && shared.failed == 0 &&
           std::chrono::steady_clock::now() < setupDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int racing = shared.ready;
    bool allIn = racing > 0 && racing + shared.turnedAway == clients;
    if (allIn) {
        shared.goAt = NowMicros();
        shared.go = true;
        std::this_thread::sleep_for(std::chrono::seconds(2));  // rooms start, then a warm-up
        size_t k = children.size();
        std::vector<ServerCounters> countersBefore(k), countersAfter(k);
        std::vector<ProcessUsage> before(k), after(k);
        for (size_t i = 0; i < k; ++i) {
            children[i].Counters(countersBefore[i]);
            before[i] = UsageOf(children[i].pid);
        }
        auto start = std::chrono::steady_clock::now();
        JoinProbes probes;
        std::thread prober(RunJoinProbes, std::ref(shared), ports, std::ref(probes));
        shared.from = NowMicros();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        shared.to = NowMicros();
        double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (size_t i = 0; i < k; ++i) {
            after[i] = UsageOf(children[i].pid);
            children[i].Counters(countersAfter[i]);
        }
        // What is still on its way arrives, or counts as lost.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        shared.stop = true;
        for (auto& w : workers) w.join();

        std::vector<uint32_t> latencies, callLatencies, passes;
        uint64_t delivered = 0, expected = 0, callsDelivered = 0, callsExpected = 0,
                 streamsSent = 0;
        for (auto& r : results) {
            latencies.insert(latencies.end(), r.latencies.begin(), r.latencies.end());
            callLatencies.insert(callLatencies.end(), r.callLatencies.begin(),
                                 r.callLatencies.end());
            passes.insert(passes.end(), r.passes.begin(), r.passes.end());
            delivered += r.delivered;
            expected += r.expected;
            callsDelivered += r.callsDelivered;
            callsExpected += r.callsExpected;
            streamsSent += r.streamsSent;
        }
        std::sort(latencies.begin(), latencies.end());
        std::sort(callLatencies.begin(), callLatencies.end());
        std::sort(passes.begin(), passes.end());
        auto share = [](uint64_t got, uint64_t sent) {
            return sent > 0 ? 100.0 * double(got) / double(sent) : 0.0;
        };
        std::printf(
            "clients %d in %zu rooms of %d, %zu server thread%s, %d bot threads, %d hog threads, "
            "%.1f s measured\n",
            clients, groups, kRoomSize, serverThreads, serverThreads == 1 ? "" : "s", threads, hog,
            wall);
        if (shared.turnedAway > 0)
            std::printf(
                "turned away by the full server: %d bots (it holds %zu players); the figures are "
                "of the %d in rooms\n",
                shared.turnedAway.load(), MaxPlayers(size_t(clients), serverThreads), racing);
        std::printf("delivered %.0f messages/s (streams and calls, one per recipient)\n",
                    double(delivered) / wall);
        std::printf(
            "delivered share: %.1f%% of streams, %.1f%% of calls (target: calls 100%%; streams "
            "shed only past capacity)\n",
            share(delivered - callsDelivered, expected - callsExpected),
            share(callsDelivered, callsExpected));
        std::printf("streams sent: %.1f a bot a second (%d unless the server asks for fewer)\n",
                    double(streamsSent) / wall / racing, kStreamsPerSecond);
        std::printf("relay latency ms: p50 %.2f  p99 %.2f  max %.2f (target: p99 < 50)\n",
                    Percentile(latencies, 0.5), Percentile(latencies, 0.99),
                    latencies.empty() ? 0.0 : latencies.back() / 1000.0);
        std::printf("  of calls alone: p50 %.2f  p99 %.2f  max %.2f\n",
                    Percentile(callLatencies, 0.5), Percentile(callLatencies, 0.99),
                    callLatencies.empty() ? 0.0 : callLatencies.back() / 1000.0);
        std::printf(
            "bots' polling pass ms (the tool's own share of a latency, at most): p50 %.2f  p99 "
            "%.2f  max %.2f\n",
            Percentile(passes, 0.5), Percentile(passes, 0.99),
            passes.empty() ? 0.0 : passes.back() / 1000.0);
        ServerCounters total{};
        for (size_t i = 0; i < k; ++i) {
            const ServerCounters& b = countersBefore[i];
            const ServerCounters& a = countersAfter[i];
            double datagramsIn = double(a.datagramsIn - b.datagramsIn);
            double datagramsOut = double(a.datagramsOut - b.datagramsOut);
            double messagesOut = double(a.messagesOut - b.messagesOut);
            double cpu = after[i].cpuSeconds - before[i].cpuSeconds;
            total.datagramsIn += a.datagramsIn - b.datagramsIn;
            total.datagramsOut += a.datagramsOut - b.datagramsOut;
            total.messagesOut += a.messagesOut - b.messagesOut;
            total.streamUpdatesShed += a.streamUpdatesShed - b.streamUpdatesShed;
            std::printf(
                "server %zu: %llu players in %llu rooms, CPU %.1f%% of one core (%.3f us a "
                "relayed message), RSS %.1f MiB, datagrams/s %.0f in, %.0f out carrying %.0f "
                "messages (%.2f a datagram)\n",
                i, (unsigned long long)a.players, (unsigned long long)a.rooms, 100.0 * cpu / wall,
                messagesOut > 0 ? 1e6 * cpu / messagesOut : 0.0, after[i].rssKb / 1024.0,
                datagramsIn / wall, datagramsOut / wall, messagesOut / wall,
                datagramsOut > 0 ? messagesOut / datagramsOut : 0.0);
        }
        if (k > 1)
            std::printf("all %zu servers: datagrams/s %.0f in, %.0f out carrying %.0f messages\n",
                        k, double(total.datagramsIn) / wall, double(total.datagramsOut) / wall,
                        double(total.messagesOut) / wall);
        std::printf("stream updates shed by the server%s: %.0f/s\n", k > 1 ? "s" : "",
                    double(total.streamUpdatesShed) / wall);
        prober.join();
        std::vector<uint32_t>& joins = probes.joins;
        std::sort(joins.begin(), joins.end());
        std::printf(
            "join latency ms (connect to the first server to in the room%s, while the rooms "
            "race): p50 %.2f  p99 %.2f  max %.2f over %zu joins, %d failed, %d of them turned "
            "away by a full server (target: p99 < 50)\n",
            k > 1 ? " on the server that holds it" : "", Percentile(joins, 0.5),
            Percentile(joins, 0.99), joins.empty() ? 0.0 : joins.back() / 1000.0, joins.size(),
            probes.failed, probes.full);
        std::printf("disconnected bots: %d (and %d connections tried again while setting up)\n",
                    shared.failed.load(), shared.setupRetries.load());
    } else {
        shared.stop = true;
        for (auto& w : workers) w.join();
        for (ServerProcess& child : children) {
            ServerCounters now;
            child.Counters(now);
            std::fprintf(stderr, "server on port %u: %llu connections, %llu players, %llu rooms\n",
                         child.port, (unsigned long long)now.connections,
                         (unsigned long long)now.players, (unsigned long long)now.rooms);
        }
        std::fprintf(stderr, "only %d of %d bots got into their rooms (%d disconnected)\n",
                     shared.ready.load(), clients, shared.failed.load());
    }
    hogging = false;
    for (auto& h : hogs) h.join();
    for (ServerProcess& child : children) {
        ServerCounters last;
        child.Counters(last, 'q');
        waitpid(child.pid, nullptr, 0);
        std::printf("server on port %u, whole run: %llu messages in, %llu out\n", child.port,
                    (unsigned long long)last.messagesIn, (unsigned long long)last.messagesOut);
    }
    if (redis > 0) {
        kill(redis, SIGKILL);
        waitpid(redis, nullptr, 0);
        std::filesystem::remove_all(redisDir);
    }
    return allIn ? 0 : 1;
}
