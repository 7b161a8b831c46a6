// Load tool for the room server: N bot clients in rooms of six, each streaming a transform 25
// times a second and making a few remote calls, through one server process (forked from this
// one, so its CPU and memory are its own). Prints delivered messages per second, relay latency
// (sender's send to a receiver's poll) p50/p99/max, and the server's CPU and resident memory.
//
//   bench_net_load                                  # 300 clients for 5 s
//   bench_net_load --clients 3000 --seconds 20      # the 500-room target run
//
// The bots are raw client sessions (no engine worlds), spread over a few threads that poll them
// in turn; the latency therefore includes up to one polling pass on the receiving side.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Log.h"
#include "net/ClientSession.h"
#include "net/ViewIds.h"
#include "net/server/RoomServer.h"

using namespace net;
using namespace net::protocol;

namespace {

constexpr int kRoomSize = 6;

int64_t NowMicros() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration_cast<microseconds>(steady_clock::now() - start).count();
}

net::RoomServer* childServer = nullptr;
void StopChild(int) {
    if (childServer) childServer->RequestStop();
}

// Runs the server in a child process; returns its pid and port, and the end of the pipe the
// child writes its counters to when it stops.
pid_t ForkServer(size_t clients, double relayTick, uint16_t& port, int& countersFd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid != 0) {
        close(fds[1]);
        if (read(fds[0], &port, sizeof port) != sizeof port) port = 0;
        countersFd = fds[0];
        return pid;
    }
    close(fds[0]);
    ServerSettings settings;
    settings.port = 0;
    settings.limits.maxPlayers = std::min<size_t>(4000, clients + 16);
    settings.limits.maxRooms = clients / kRoomSize + 16;
    if (relayTick >= 0) settings.streamRelayTickSeconds = relayTick;
    RoomServer server(settings);
    if (!server.Bind()) _exit(1);
    uint16_t bound = server.Port();
    if (write(fds[1], &bound, sizeof bound) != sizeof bound) _exit(1);
    childServer = &server;
    signal(SIGTERM, StopChild);
    server.Run();
    ServerCounters counters = server.Counters();
    if (write(fds[1], &counters, sizeof counters) != sizeof counters) _exit(1);
    _exit(0);
}

struct ProcessUsage {
    double cpuSeconds = 0;
    long rssKb = 0;
};

ProcessUsage UsageOf(pid_t pid) {
    ProcessUsage usage;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    size_t close = text.rfind(')');
    if (close != std::string::npos) {
        std::vector<std::string> fields;
        std::string field;
        for (char c : text.substr(close + 2))
            if (c == ' ')
                fields.push_back(std::move(field)), field.clear();
            else
                field += c;
        // utime and stime are fields 14 and 15 of the file, 12 and 13 after the name.
        if (fields.size() > 13)
            usage.cpuSeconds =
                (std::stod(fields[11]) + std::stod(fields[12])) / sysconf(_SC_CLK_TCK);
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) usage.rssKb = std::stol(line.substr(6));
    return usage;
}

struct Shared {
    std::vector<std::atomic<bool>> roomReady;  // per group: its creator is in the room
    std::atomic<int> ready{0};
    std::atomic<int> failed{0};
    std::atomic<bool> go{false};
    std::atomic<bool> measuring{false};
    std::atomic<bool> stop{false};
    explicit Shared(size_t groups) : roomReady(groups) {}
};

struct Bot {
    ClientSession session;
    int index = 0;
    int group = 0;
    bool creator = false;
    bool ready = false;
    int32_t viewId = 0;
    int64_t nextStreamAt = 0;
    int64_t nextCallAt = 0;
    int64_t retryJoinAt = -1;
};

struct ThreadResult {
    std::vector<uint32_t> latencies;
    uint64_t delivered = 0;
};

void Handle(Bot& bot, ClientSession::Event& event, Shared& shared, ThreadResult& result) {
    std::string label = "bench-" + std::to_string(bot.group);
    switch (event.kind) {
        case ClientSession::Event::Kind::Connected:
            bot.session.Send(Hello{kVersion, "aviora", "bench", "local"});
            return;
        case ClientSession::Event::Kind::Disconnected:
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
            bot.retryJoinAt = 0;
    } else if (std::holds_alternative<JoinRandomFailed>(m)) {
        bot.retryJoinAt = NowMicros() + 50000;
    } else if (auto* joined = std::get_if<RoomJoined>(&m)) {
        bot.viewId = ViewIds::FirstIdOfActor(joined->localActor);
        bot.session.Send(Instantiate{"Bench/Bird", {}, {1.f, 0.f, 0.f, 0.f}, false, {bot.viewId}});
        if (bot.creator) shared.roomReady[bot.group] = true;
        bot.ready = true;
        shared.ready++;
    } else if (auto* stream = std::get_if<StreamReceived>(&m)) {
        if (!shared.measuring) return;
        int64_t now = NowMicros();
        for (const StreamEntry& e : stream->entries)
            if (e.values.size() == 3 && KindOf(e.values[2]) == ValueKind::Int) {
                result.latencies.push_back(uint32_t(now - std::get<int32_t>(e.values[2])));
                result.delivered++;
            }
    } else if (auto* call = std::get_if<RpcReceived>(&m)) {
        if (!shared.measuring || call->args.size() != 1) return;
        result.latencies.push_back(uint32_t(NowMicros() - std::get<int32_t>(call->args[0])));
        result.delivered++;
    }
}

void RunBots(std::vector<Bot*> bots, Shared& shared, uint16_t port, int callsPerSecond,
             ThreadResult& result) {
    std::vector<ClientSession::Event> events;
    size_t connected = 0;
    int64_t streamPeriod = 1000000 / 25;
    int64_t callPeriod = callsPerSecond > 0 ? 1000000 / callsPerSecond : INT64_MAX;
    while (!shared.stop) {
        // Connect gradually so thousands of handshakes don't land in one instant.
        for (int i = 0; i < 8 && connected < bots.size(); ++i) {
            Bot& bot = *bots[connected++];
            bot.session.Connect("127.0.0.1", port);
        }
        int64_t now = NowMicros();
        for (Bot* bot : bots) {
            events.clear();
            bot->session.Poll(events);
            for (auto& e : events) Handle(*bot, e, shared, result);
            if (bot->retryJoinAt >= 0 && now >= bot->retryJoinAt && shared.roomReady[bot->group]) {
                std::string label = "bench-" + std::to_string(bot->group);
                bot->session.Send(JoinRandomRoom{{{label, Value(label)}}, kRoomSize});
                bot->retryJoinAt = -1;
            }
            if (bot->ready && shared.go) {
                if (bot->nextStreamAt == 0) {
                    // Spread the bots over the period instead of sending in lockstep.
                    bot->nextStreamAt = now + (bot->index * 7919) % streamPeriod;
                    bot->nextCallAt =
                        now + (bot->index * 104729) % std::max<int64_t>(1, callPeriod);
                }
                if (now >= bot->nextStreamAt) {
                    float t = float(now) * 1e-6f;
                    bot->session.Send(SendStream{
                        {{bot->viewId,
                          {engine::Vector3(t, 1.f, 2.f), engine::Quaternion(1.f, 0.f, 0.f, 0.f),
                           int32_t(NowMicros())}}}});
                    bot->nextStreamAt += streamPeriod;
                }
                if (now >= bot->nextCallAt) {
                    bot->session.Send(
                        CallRpc{bot->viewId, "SyncDistance", {int32_t(NowMicros())}, false});
                    bot->nextCallAt += callPeriod;
                }
            }
            bot->session.Flush();
        }
        if (connected == bots.size() && !shared.go)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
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
    app.add_option("--clients", clients, "Bot clients (rooms of six)")->capture_default_str();
    app.add_option("--seconds", seconds, "Measured seconds")->capture_default_str();
    app.add_option("--threads", threads, "Threads driving the bots")->capture_default_str();
    app.add_option("--calls-per-second", callsPerSecond, "Remote calls per bot per second")
        ->capture_default_str();
    app.add_option("--relay-tick-ms", relayTickMs,
                   "Server's stream relay tick in milliseconds (default: the server's own)");
    CLI11_PARSE(app, argc, argv);
    clients = std::max(kRoomSize, clients / kRoomSize * kRoomSize);
    engine::SetConsoleLogging(false);

    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    uint16_t port = 0;
    int countersFd = -1;
    pid_t server = ForkServer(size_t(clients), relayTickMs / 1000.0, port, countersFd);
    if (server < 0 || port == 0) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }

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
        workers.emplace_back(RunBots, std::move(mine), std::ref(shared), port, callsPerSecond,
                             std::ref(results[size_t(t)]));
    }

    auto setupDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (shared.ready < clients && shared.failed == 0 &&
           std::chrono::steady_clock::now() < setupDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    bool allIn = shared.ready == clients;
    if (allIn) {
        shared.go = true;
        std::this_thread::sleep_for(std::chrono::seconds(1));  // warm-up
        ProcessUsage before = UsageOf(server);
        auto start = std::chrono::steady_clock::now();
        shared.measuring = true;
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        shared.measuring = false;
        double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ProcessUsage after = UsageOf(server);
        shared.stop = true;
        for (auto& w : workers) w.join();

        std::vector<uint32_t> latencies;
        uint64_t delivered = 0;
        for (auto& r : results) {
            latencies.insert(latencies.end(), r.latencies.begin(), r.latencies.end());
            delivered += r.delivered;
        }
        std::sort(latencies.begin(), latencies.end());
        std::printf("clients %d in %zu rooms of %d, %d bot threads, %.1f s measured\n", clients,
                    groups, kRoomSize, threads, wall);
        std::printf("delivered %.0f messages/s (streams and calls, one per recipient)\n",
                    double(delivered) / wall);
        std::printf("relay latency ms: p50 %.2f  p99 %.2f  max %.2f\n", Percentile(latencies, 0.5),
                    Percentile(latencies, 0.99),
                    latencies.empty() ? 0.0 : latencies.back() / 1000.0);
        std::printf("server CPU %.0f%% of one core, RSS %.1f MiB\n",
                    100.0 * (after.cpuSeconds - before.cpuSeconds) / wall, after.rssKb / 1024.0);
        std::printf("disconnected bots: %d\n", shared.failed.load());
    } else {
        shared.stop = true;
        for (auto& w : workers) w.join();
        std::fprintf(stderr, "only %d of %d bots got into their rooms (%d disconnected)\n",
                     shared.ready.load(), clients, shared.failed.load());
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    ServerCounters counters;
    if (read(countersFd, &counters, sizeof counters) == sizeof counters && counters.datagramsOut)
        std::printf(
            "server, whole run: %llu messages in, %llu out in %llu datagrams (%.2f a datagram)\n",
            (unsigned long long)counters.messagesIn, (unsigned long long)counters.messagesOut,
            (unsigned long long)counters.datagramsOut,
            double(counters.messagesOut) / double(counters.datagramsOut));
    close(countersFd);
    return allIn ? 0 : 1;
}
