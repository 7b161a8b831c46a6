// Attack tool for the room server: well-behaved rooms of six stream and call through one server
// process (forked, so its CPU and memory are its own) while, one after another, attackers abuse
// it the ways a hostile or broken client could. Prints the well-behaved rooms' relay latency
// p50/p99 when quiet and under each attack, the server's CPU, resident memory (now and peak of
// the phase), and how many well-behaved clients lost their connection.
//
//   bench_net_attack                        # 10 rooms of six, 5 s per phase
//   bench_net_attack --rooms 20 --seconds 10
//
// Everything stays on this machine: the server listens on 127.0.0.1, the well-behaved clients
// come from 127.0.0.1 and each attack from an address of its own in 127.0.0.0/8, as attackers
// on other machines would. Every phase ends after its seconds; the tool ends the server it
// started, by its pid.
#include <enet/enet.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.h"
#include "engine/app/Log.h"
#include "net/ClientSession.h"
#include "net/Codec.h"
#include "net/ViewIds.h"

using namespace net;
using namespace net::protocol;

namespace {

constexpr int kRoomSize = 6;
constexpr int64_t kStreamPeriodMicros = 40000;  // 25 a second
constexpr int64_t kCallPeriodMicros = 500000;

int64_t NowMicros() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration_cast<microseconds>(steady_clock::now() - start).count();
}

// --- the well-behaved rooms -------------------------------------------------------------------

struct Player {
    ClientSession session;
    int room = 0;
    bool creator = false;
    bool ready = false;
    bool lost = false;
    int32_t viewId = 0;
    int64_t nextStreamAt = 0;
    int64_t nextCallAt = 0;
    int64_t joinAt = -1;
};

class WellBehaved {
  public:
    WellBehaved(int rooms, uint16_t port) : port_(port), roomReady_(size_t(rooms)) {
        for (int i = 0; i < rooms * kRoomSize; ++i) {
            auto p = std::make_unique<Player>();
            p->room = i / kRoomSize;
            p->creator = i % kRoomSize == 0;
            players_.push_back(std::move(p));
        }
        thread_ = std::thread([this] { Run(); });
    }
    ~WellBehaved() {
        stop_ = true;
        thread_.join();
    }

    bool AllReady() const { return ready_ == int(players_.size()); }
    int Lost() const { return lost_; }
    // The latencies since the last call, sorted.
    std::vector<uint32_t> TakeLatencies() {
        std::lock_guard lock(mutex_);
        std::vector<uint32_t> taken;
        taken.swap(latencies_);
        std::sort(taken.begin(), taken.end());
        return taken;
    }

  private:
    void Run() {
        std::vector<ClientSession::Event> events;
        size_t connected = 0;
        std::vector<uint32_t> mine;
        while (!stop_) {
            if (connected < players_.size())
                players_[connected++]->session.Connect("127.0.0.1", port_);
            int64_t now = NowMicros();
            for (auto& p : players_) {
                events.clear();
                p->session.Poll(events);
                for (auto& e : events) Handle(*p, e, mine);
                Act(*p, now);
                p->session.Flush();
            }
            if (!mine.empty()) {
                std::lock_guard lock(mutex_);
                latencies_.insert(latencies_.end(), mine.begin(), mine.end());
                mine.clear();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    void Handle(Player& p, ClientSession::Event& e, std::vector<uint32_t>& latencies) {
        std::string label = "quiet-" + std::to_string(p.room);
        if (e.kind == ClientSession::Event::Kind::Connected) {
            p.session.Send(Hello{kVersion, "aviora", "bench", "local"});
            return;
        }
        if (e.kind == ClientSession::Event::Kind::Disconnected) {
            if (!stop_ && !p.lost) {
                std::fprintf(stderr, "well-behaved client lost: %s %s\n",
                             DisconnectCauseName(e.cause), e.reason.c_str());
                p.lost = true;
                lost_++;
            }
            return;
        }
        ServerMessage& m = e.message;
        if (std::holds_alternative<Welcome>(m)) {
            if (p.creator)
                p.session.Send(CreateRoom{kRoomSize, {{label, Value(label)}}, {label}, true, true});
            else
                p.joinAt = 0;
        } else if (std::holds_alternative<JoinRandomFailed>(m)) {
            p.joinAt = NowMicros() + 50000;
        } else if (auto* joined = std::get_if<RoomJoined>(&m)) {
            p.viewId = ViewIds::FirstIdOfActor(joined->localActor);
            p.session.Send(Instantiate{"Bench/Bird", {}, {1.f, 0.f, 0.f, 0.f}, false, {p.viewId}});
            if (p.creator) roomReady_[size_t(p.room)] = true;
            p.ready = true;
            p.nextStreamAt = NowMicros() + (p.viewId * 7919) % kStreamPeriodMicros;
            p.nextCallAt = NowMicros() + (p.viewId * 104729) % kCallPeriodMicros;
            ready_++;
        } else if (auto* stream = std::get_if<StreamReceived>(&m)) {
            int64_t now = NowMicros();
            for (const StreamEntry& entry : stream->entries)
                if (entry.values.size() == 1 && KindOf(entry.values[0]) == ValueKind::Int)
                    latencies.push_back(uint32_t(now - std::get<int32_t>(entry.values[0])));
        } else if (auto* call = std::get_if<RpcReceived>(&m)) {
            if (call->args.size() == 1 && KindOf(call->args[0]) == ValueKind::Int)
                latencies.push_back(uint32_t(NowMicros() - std::get<int32_t>(call->args[0])));
        }
    }

    void Act(Player& p, int64_t now) {
        if (p.joinAt >= 0 && now >= p.joinAt && roomReady_[size_t(p.room)]) {
            std::string label = "quiet-" + std::to_string(p.room);
            p.session.Send(JoinRandomRoom{{{label, Value(label)}}, kRoomSize});
            p.joinAt = -1;
        }
        if (!p.ready || p.lost) return;
        if (now >= p.nextCallAt) {
            p.session.Send(CallRpc{p.viewId, "SyncDistance", {int32_t(NowMicros())}, false});
            p.nextCallAt += kCallPeriodMicros;
        }
        if (now >= p.nextStreamAt) {
            p.session.Send(SendStream{{{p.viewId, {int32_t(NowMicros())}}}});
            p.nextStreamAt += kStreamPeriodMicros;
        }
    }

    uint16_t port_;
    std::vector<std::unique_ptr<Player>> players_;
    std::vector<std::atomic<bool>> roomReady_;
    std::atomic<int> ready_{0};
    std::atomic<int> lost_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<uint32_t> latencies_;
    std::thread thread_;
};

// --- the attackers ----------------------------------------------------------------------------

// Raw ENet connections from one source address, each driven by the attack's own rules.
class Swarm {
  public:
    // `onEvent` sees every event of every connection; a closed connection is opened again.
    Swarm(const std::string& source, size_t connections, uint16_t port)
        : connections_(connections) {
        ENetAddress from{};
        enet_address_set_host(&from, source.c_str());
        host_ = enet_host_create(&from, connections, kChannelCount, 0, 0);
        enet_address_set_host(&to_, "127.0.0.1");
        to_.port = port;
    }
    ~Swarm() {
        if (host_) enet_host_destroy(host_);
    }
    bool ok() const { return host_ != nullptr; }

    // Opens up to `perCall` missing connections, then services the host once.
    void Pump(const std::function<void(ENetEvent&)>& onEvent, size_t perCall = 64) {
        for (size_t i = 0; i < perCall && open_ < connections_; ++i)
            if (enet_host_connect(host_, &to_, kChannelCount, 0)) ++open_;
        ENetEvent event;
        while (enet_host_service(host_, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) --open_;
            onEvent(event);
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
        enet_host_flush(host_);
    }

    static void Send(ENetPeer* peer, const ClientMessage& message) {
        Bytes bytes = Encode(message);
        Channel channel = ChannelOf(message);
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(),
                               channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (enet_peer_send(peer, uint8_t(channel), packet) != 0) enet_packet_destroy(packet);
    }

    ENetHost* host() { return host_; }

  private:
    ENetHost* host_ = nullptr;
    ENetAddress to_{};
    size_t connections_;
    size_t open_ = 0;
};

bool IsWelcome(const ENetEvent& event) {
    if (event.type != ENET_EVENT_TYPE_RECEIVE) return false;
    ServerMessage m;
    std::string error;
    return Decode({event.packet->data, event.packet->dataLength}, ServerMessageLimits(), m,
                  error) &&
           std::holds_alternative<Welcome>(m);
}

int32_t JoinedActor(const ENetEvent& event) {
    if (event.type != ENET_EVENT_TYPE_RECEIVE) return 0;
    ServerMessage m;
    std::string error;
    if (!Decode({event.packet->data, event.packet->dataLength}, ServerMessageLimits(), m, error))
        return 0;
    auto* joined = std::get_if<RoomJoined>(&m);
    return joined ? joined->localActor : 0;
}

Hello GoodHello() {
    return Hello{kVersion, "aviora", "attack", "local"};
}

using Until = std::chrono::steady_clock::time_point;
// Called by an attack once its preparations are made; the measured part of the phase starts
// then, and the attack goes on until the time it returns.
using Start = std::function<Until()>;

// 500 rooms of 16 with 16 long matchmaking properties, and 10 clients making random joins as
// fast as they may, each with a last property no room has.
void MatchmakingFlood(uint16_t port, const Start& start) {
    Properties props;
    std::vector<std::string> keys;
    for (int i = 0; i < 16; ++i) {
        std::string key = "property-" + std::to_string(i) + std::string(20, 'k');
        props[key] = Value(std::string(180, char('a' + i)));
        keys.push_back(key);
    }
    std::vector<std::unique_ptr<Swarm>> holders;
    for (int a = 0; a < 5; ++a)
        holders.push_back(std::make_unique<Swarm>("127.0.1." + std::to_string(a + 1), 100, port));
    Swarm searchers("127.0.2.1", 10, port);
    int held = 0;
    auto holder = [&](ENetEvent& e) {
        if (e.type == ENET_EVENT_TYPE_CONNECT) Swarm::Send(e.peer, GoodHello());
        if (IsWelcome(e)) Swarm::Send(e.peer, CreateRoom{16, props, keys, true, true});
        held += JoinedActor(e) != 0;
    };
    // The rooms are made first; the flood of searches is what is measured.
    auto ready = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (held < 500 && std::chrono::steady_clock::now() < ready) {
        for (auto& h : holders) h->Pump(holder, 8);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Until until = start();
    uint32_t serial = 0;
    std::vector<ENetPeer*> welcomed;
    auto searcher = [&](ENetEvent& e) {
        if (e.type == ENET_EVENT_TYPE_CONNECT) Swarm::Send(e.peer, GoodHello());
        if (IsWelcome(e)) welcomed.push_back(e.peer);
        if (e.type == ENET_EVENT_TYPE_DISCONNECT) std::erase(welcomed, e.peer);
    };
    int64_t next = NowMicros();
    while (std::chrono::steady_clock::now() < until) {
        for (auto& h : holders) h->Pump(holder);
        searchers.Pump(searcher);
        // 290 joins a second from each searcher.
        for (; next < NowMicros(); next += 1000000 / 290)
            for (ENetPeer* peer : welcomed) {
                Properties want = props;
                want[keys.back()] = Value("miss-" + std::to_string(serial++));
                Swarm::Send(peer, JoinRandomRoom{want, 16});
            }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

// 4,000 connections from one address that never say hello. Also shows whether a newcomer still
// gets in meanwhile.
void SilentConnections(uint16_t port, const Start& start, std::string& note) {
    Until until = start();
    Swarm silent("127.0.3.1", 4000, port);
    auto quietUntil = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < quietUntil) {
        silent.Pump([](ENetEvent&) {}, 400);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ClientSession newcomer;
    newcomer.Connect("127.0.0.1", port);
    int64_t asked = NowMicros();
    int64_t welcomedAfter = -1;
    std::vector<ClientSession::Event> events;
    while (std::chrono::steady_clock::now() < until) {
        silent.Pump([](ENetEvent&) {}, 400);
        events.clear();
        newcomer.Poll(events);
        for (auto& e : events) {
            if (e.kind == ClientSession::Event::Kind::Connected) newcomer.Send(GoodHello());
            if (e.kind == ClientSession::Event::Kind::Message &&
                std::holds_alternative<Welcome>(e.message) && welcomedAfter < 0)
                welcomedAfter = NowMicros() - asked;
        }
        newcomer.Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    note = welcomedAfter >= 0
               ? "newcomer welcomed after " + std::to_string(welcomedAfter / 1000) + " ms"
               : "newcomer NOT welcomed";
}

// 20 connections, each sending a 30 MiB message as soon as it is connected.
void OversizedMessages(uint16_t port, const Start& start) {
    Until until = start();
    std::vector<uint8_t> junk(30u << 20, 0x90);
    ENetPacket* packet = enet_packet_create(junk.data(), junk.size(), ENET_PACKET_FLAG_RELIABLE);
    packet->referenceCount++;  // ours, so that ENet never frees it between sends
    {
        Swarm big("127.0.4.1", 20, port);
        auto onEvent = [&](ENetEvent& e) {
            if (e.type != ENET_EVENT_TYPE_CONNECT) return;
            Swarm::Send(e.peer, GoodHello());
            enet_peer_send(e.peer, uint8_t(Channel::Reliable), packet);
        };
        while (std::chrono::steady_clock::now() < until) {
            big.Pump(onEvent);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    packet->referenceCount--;
    enet_packet_destroy(packet);
}

// 20 one-player rooms, each keeping buffered calls of about 3.7 KB as fast as the call limit
// lets it; a refused hoarder comes back and starts again.
void BufferedCallHoard(uint16_t port, const Start& start) {
    Until until = start();
    Swarm hoarders("127.0.5.1", 20, port);
    std::vector<std::pair<ENetPeer*, int32_t>> rooms;
    std::vector<Value> args(15, Value(std::string(240, 'x')));
    auto onEvent = [&](ENetEvent& e) {
        if (e.type == ENET_EVENT_TYPE_CONNECT) Swarm::Send(e.peer, GoodHello());
        if (IsWelcome(e)) Swarm::Send(e.peer, CreateRoom{1, {}, {}, true, false});
        if (int32_t actor = JoinedActor(e)) {
            int32_t view = ViewIds::FirstIdOfActor(actor);
            Swarm::Send(e.peer, Instantiate{"Hoard", {}, {1.f, 0.f, 0.f, 0.f}, false, {view}});
            rooms.push_back({e.peer, view});
        }
        if (e.type == ENET_EVENT_TYPE_DISCONNECT)
            std::erase_if(rooms, [&](const auto& r) { return r.first == e.peer; });
    };
    int64_t next = NowMicros();
    while (std::chrono::steady_clock::now() < until) {
        hoarders.Pump(onEvent);
        for (; next < NowMicros(); next += 1000000 / 250)
            for (auto& [peer, view] : rooms) Swarm::Send(peer, CallRpc{view, "Keep", args, true});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// 32 clients that are refused at once (a wrong protocol version, or an application identity
// made to forge log lines) and reconnect straight away.
void KickChurn(uint16_t port, const Start& start) {
    Until until = start();
    Swarm churn("127.0.6.1", 32, port);
    int n = 0;
    auto onEvent = [&](ENetEvent& e) {
        if (e.type != ENET_EVENT_TYPE_CONNECT) return;
        if (n++ % 2)
            Swarm::Send(e.peer, Hello{kVersion + 1, "aviora", "attack", ""});
        else
            Swarm::Send(e.peer, Hello{kVersion, "x\n[error] forged\x1b[2J", "attack", ""});
    };
    while (std::chrono::steady_clock::now() < until) {
        churn.Pump(onEvent, 32);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

double Percentile(const std::vector<uint32_t>& sorted, double p) {
    if (sorted.empty()) return 0;
    return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))] / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Room server under attack: well-behaved rooms' latency quiet and under each abuse"};
    int rooms = 10;
    double seconds = 5;
    app.add_option("--rooms", rooms, "Well-behaved rooms of six")->capture_default_str();
    app.add_option("--seconds", seconds, "Seconds per phase")->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    engine::SetConsoleLogging(false);
    enet_initialize();

    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    ServerSettings settings;  // the defaults, as an operator would run it
    settings.port = 0;
    bench::ServerProcess server = bench::ForkServer(settings);
    if (server.pid < 0 || server.port == 0) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }

    int status = 0;
    {
        WellBehaved quiet(rooms, server.port);
        auto setup = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!quiet.AllReady() && std::chrono::steady_clock::now() < setup)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!quiet.AllReady()) {
            std::fprintf(stderr, "the well-behaved rooms did not fill\n");
            status = 1;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));  // warm-up
        quiet.TakeLatencies();

        struct Phase {
            const char* name;
            std::function<void(const Start&, std::string&)> attack;
        };
        uint16_t port = server.port;
        std::vector<Phase> phases = {
            {"quiet", nullptr},
            {"matchmaking flood", [&](const Start& s, std::string&) { MatchmakingFlood(port, s); }},
            {"silent connections",
             [&](const Start& s, std::string& n) { SilentConnections(port, s, n); }},
            {"oversized messages",
             [&](const Start& s, std::string&) { OversizedMessages(port, s); }},
            {"buffered-call hoard",
             [&](const Start& s, std::string&) { BufferedCallHoard(port, s); }},
            {"kick and reconnect", [&](const Start& s, std::string&) { KickChurn(port, s); }},
        };
        std::printf("%d well-behaved rooms of %d, %.0f s a phase\n", rooms, kRoomSize, seconds);
        std::printf("%-22s %9s %9s %8s %9s %10s %6s  %s\n", "phase", "p50 ms", "p99 ms", "CPU %",
                    "RSS MiB", "peak MiB", "lost", "");
        for (const Phase& phase : phases) {
            bench::ProcessUsage before;
            std::chrono::steady_clock::time_point started;
            Start start = [&] {
                bench::ResetPeakRss(server.pid);
                before = bench::UsageOf(server.pid);
                quiet.TakeLatencies();
                started = std::chrono::steady_clock::now();
                return started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(seconds));
            };
            std::string note;
            if (phase.attack)
                phase.attack(start, note);
            else
                std::this_thread::sleep_until(start());
            std::vector<uint32_t> latencies = quiet.TakeLatencies();
            double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            bench::ProcessUsage after = bench::UsageOf(server.pid);
            std::printf("%-22s %9.2f %9.2f %8.0f %9.1f %10.1f %6d  %s\n", phase.name,
                        Percentile(latencies, 0.5), Percentile(latencies, 0.99),
                        100.0 * (after.cpuSeconds - before.cpuSeconds) / wall, after.rssKb / 1024.0,
                        after.peakRssKb / 1024.0, quiet.Lost(), note.c_str());
            std::fflush(stdout);
            // The server drops what the attackers left behind before the next phase.
            std::this_thread::sleep_for(std::chrono::seconds(4));
        }
    }
    net::ServerCounters last;
    server.Counters(last, 'q');
    waitpid(server.pid, nullptr, 0);
    std::printf("server, whole run: %llu messages in, %llu disconnected for breaking the rules\n",
                (unsigned long long)last.messagesIn,
                (unsigned long long)last.disconnectsForViolation);
    return status;
}
