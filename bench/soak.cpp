// Soak of the game online: N copies of the game, headless, each played by its autopilot, race in
// rooms of six against one room server, round after round, for a set time. Each round starts
// every copy at once (the first six on the first game type, the next six on the next, and so
// on), each copy leaves three seconds after its race has ended, and the round is over when all
// have gone. Prints, as it goes and at the end:
//   - races started and finished, races stuck (not ended 3 minutes after their start), peers
//     that disagree on the place of a player who finished (a "FLYING 1" dead heat, birds that
//     fell between two checks sharing a place, is not a disagreement), players who lost their
//     connection;
//   - frames per second of each copy (frames run over its wall time; the game paces itself to 60);
//   - the server's CPU and resident memory over time, and its growth after the first round;
//   - the round trip of a remote call through the game under that load: two more copies of the
//     game in this process, in a room of two of their own, bounce a call between their birds
//     (sent by one bird, answered by the other's copy of it, timed until the answer is seen).
//
//   build/bench_soak                                  # 120 copies (20 rooms) for 10 minutes
//   build/bench_soak --clients 24 --seconds 120       # a short look
//
// The copies are the real program beside this one (build/aviora), each in a process of its own
// with a profile of its own in a temporary folder; the server is the room server library in a
// forked child, so its CPU and memory are its own. `--game` runs another build of the game (a
// copy of the program, say, so that a long soak goes on while the tree is rebuilt).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "EchoCall.h"
#include "ServerProcess.h"
#include "engine/app/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "game/birds/Bird.h"
#include "game/content/Content.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/RaceManager.h"
#include "net/NetworkView.h"
#include "net/RoomClient.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
constexpr double kStuckAfter = 180.0;  // seconds of race without an end
constexpr int kGameTypes = 5;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t i = std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5));
    return values[i];
}

// One copy of the game for one race.
struct Copy {
    int slot = 0;
    pid_t pid = -1;
    int out = -1;
    std::string output;
    Clock::time_point started;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    bool killed = false;
    nlohmann::json state;
};

Copy StartCopy(const std::string& program, int slot, int type, int roomSize, double skill, int seed,
               uint16_t port, const std::filesystem::path& dir, double seconds) {
    Copy copy;
    copy.slot = slot;
    std::vector<std::string> args = {program,
                                     "--headless",
                                     "--scene",
                                     "Gameplay" + std::to_string(type + 1) + "Multiplayer",
                                     "--profile",
                                     (dir / ("player" + std::to_string(slot) + ".db")).string(),
                                     "--pref",
                                     "TypeGame=i:" + std::to_string(type),
                                     "--pref",
                                     "SizeRoom=i:" + std::to_string(roomSize),
                                     "--pref",
                                     "NamePlayer=s:Soak" + std::to_string(slot),
                                     "--server",
                                     "127.0.0.1:" + std::to_string(port),
                                     "--autopilot",
                                     std::to_string(skill),
                                     "--seed",
                                     std::to_string(seed),
                                     "--seconds",
                                     std::to_string(static_cast<int>(seconds)),
                                     "--leave-after-race",
                                     "--state"};
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return copy;
    copy.started = Clock::now();
    copy.pid = fork();
    if (copy.pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    copy.out = fds[0];
    fcntl(copy.out, F_SETFL, O_NONBLOCK);
    return copy;
}

// The state on the copy's last line (null when there is none).
nlohmann::json LastLine(const std::string& output) {
    if (output.size() < 2) return {};
    size_t last = output.rfind('\n', output.size() - 2);
    return nlohmann::json::parse(output.substr(last == std::string::npos ? 0 : last + 1), nullptr,
                                 false);
}

// Two copies of the game in this process, in a room of two, for the remote-call round trip.
struct Probe {
    struct Peer {
        engine::World world;
        net::RoomClient& client = net::RoomClient::Of(world);
        Peer() {
            world.input().SetScreenSize(1920, 1080);
            world.LoadSceneNow("Gameplay1Multiplayer");
        }
        game::Bird* BirdOf(int actor) {
            for (game::Bird* bird : world.FindObjectsOfType<game::Bird>(true))
                if (bird->netView && bird->netView->ownerActor() == actor) return bird;
            return nullptr;
        }
        game::Bird* Own() { return BirdOf(client.LocalActorNumber()); }
    };
    std::unique_ptr<Peer> a, b;
    bool wired = false;
    bool answered = true;
    int32_t sent = 0;
    Clock::time_point sentAt;
    std::vector<double> roundTrips;
    int lostCalls = 0;  // no answer within 5 s (counted, then the next call goes)

    void Frame() {
        if (a) a->world.Frame(kFrame);
        if (b) b->world.Frame(kFrame);
        if (!a) a = std::make_unique<Peer>();
        if (a->Own() && !b) b = std::make_unique<Peer>();
        if (!wired && a && b) Wire();
        if (!wired) return;
        if (!answered && Since(sentAt) > 5.0) ++lostCalls, answered = true;
        if (answered && a->client.InRoom() && b->client.InRoom()) {
            a->world.MakeCurrent();
            a->Own()->netView->Rpc("Echo", net::RpcTarget::All, {++sent});
            sentAt = Clock::now();
            answered = false;
        }
    }

    // Each bird answers on the other peer's copy of it once both peers see both birds.
    void Wire() {
        int actorA = a->client.LocalActorNumber(), actorB = b->client.LocalActorNumber();
        game::Bird* aOnB = b->BirdOf(actorA);
        game::Bird* bOnA = a->BirdOf(actorB);
        if (!a->Own() || !b->Own() || !aOnB || !bOnA) return;
        bench::AllowEchoCall(a->client);
        bench::AllowEchoCall(b->client);
        net::NetworkView* viewOfBOnB = b->Own()->netView;
        aOnB->netView->RegisterRpc<int32_t>(
            "Echo", [viewOfBOnB](int32_t n) { viewOfBOnB->Rpc("Echo", net::RpcTarget::All, {n}); });
        b->Own()->netView->RegisterRpc<int32_t>("Echo", [](int32_t) {});
        a->Own()->netView->RegisterRpc<int32_t>("Echo", [](int32_t) {});
        bOnA->netView->RegisterRpc<int32_t>("Echo", [this](int32_t n) {
            if (n != sent || answered) return;
            roundTrips.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - sentAt).count());
            answered = true;
        });
        wired = true;
    }
};

constexpr int kFlying1 = 3;  // the game type whose places go by the order of the falls

struct Totals {
    int races = 0, started = 0, finished = 0, stuck = 0, disagreements = 0, neverFull = 0;
    int deadHeats = 0;
    int copies = 0, lostConnection = 0, noState = 0, killed = 0;
    std::vector<double> fps, cpuShare, raceSeconds;
    std::map<std::string, int> lostHow;        // the game's own line on why, and how often
    std::map<int, std::array<int, 3>> byType;  // game type -> races started, finished, stuck
};

// What one room's race came to, from the states of its peers.
// The states of a race in question are kept in `keep`.
void Judge(const std::string& room, const std::vector<const Copy*>& peers, Totals& totals,
           const std::filesystem::path& keep) {
    ++totals.races;
    bool started = false, ended = true, stuck = false;
    double longest = 0;
    std::map<int, int> places;  // place -> peers who hold it
    // Each peer's view of every bird's place: they must all be the same.
    std::map<std::string, std::set<int>> placeOf;
    for (const Copy* copy : peers) {
        const nlohmann::json& race = copy->state["race"];
        std::string status = race.value("statusGame", "");
        if (status != "SearchingForPlayer" && status != "Nothing") started = true;
        double raced = copy->state.value("time", 0.0) - race.value("timeSearching", 0.0);
        if (status != "End") ended = false;
        if (status != "SearchingForPlayer") longest = std::max(longest, raced);
        if (status != "End" && status != "SearchingForPlayer" && raced >= kStuckAfter) stuck = true;
        if (status == "End" && race.value("place", 0) > 0) ++places[race.value("place", 0)];
        for (const auto& bird : copy->state["birds"]) {
            int place = bird.value("positionGoal", 0);
            if (place > 0) placeOf[bird.value("namePlayer", "")].insert(place);
        }
    }
    int type = peers.front()->state["race"].value("typeGame", -1);
    bool disagree = false, deadHeats = false;
    for (const auto& [place, holders] : places) {
        if (place > static_cast<int>(peers.size())) disagree = true;
        if (holders == 1) continue;
        // "FLYING 1" places a bird by the birds fallen when its own fall is counted: birds that
        // fall between two checks share the better place and the places after it stay empty,
        // a dead heat every peer counts alike. Anywhere else a shared place is a disagreement.
        bool deadHeat = type == kFlying1;
        for (int next = place + 1; next < place + holders; ++next)
            if (places.count(next)) deadHeat = false;
        if (!deadHeat) disagree = true;
        deadHeats = deadHeats || deadHeat;
    }
    if (deadHeats && !disagree) ++totals.deadHeats;
    for (const auto& [name, seen] : placeOf)
        if (seen.size() > 1) disagree = true;
    if (started) ++totals.byType[type][0];
    if (started && ended) ++totals.byType[type][1];
    if (stuck) ++totals.byType[type][2];
    if (started) ++totals.started;
    if (!started) ++totals.neverFull;
    if (started && ended) {
        ++totals.finished;
        totals.raceSeconds.push_back(longest);
    }
    if (stuck) ++totals.stuck;
    if (disagree) {
        ++totals.disagreements;
        std::printf("  room %s: the peers disagree on places:", room.c_str());
        for (const Copy* copy : peers)
            std::printf(" [%s: place %d]", copy->state["profile"].value("NamePlayer", "?").c_str(),
                        copy->state["race"].value("place", 0));
        std::printf("\n");
    }
    if (stuck) std::printf("  room %s: a race ran 3 minutes without ending\n", room.c_str());
    if (stuck || disagree) {
        std::filesystem::create_directories(keep);
        for (const Copy* copy : peers)
            std::ofstream(keep / (room + "-" + std::to_string(copy->slot) + ".json"))
                << copy->state.dump(1) << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Soak: copies of the game race online round after round"};
    int clients = 120;
    double seconds = 600;
    int roomSize = 6;
    double skillLeast = 0.6, skillMost = 0.9;
    int types = kGameTypes;
    bool probe = true;
    std::string program = AVIORA_BINARY;
    app.add_option("--clients", clients, "Copies of the game")->capture_default_str();
    app.add_option("--seconds", seconds, "How long to start new rounds")->capture_default_str();
    app.add_option("--room-size", roomSize, "Players a room (2, 4 or 6)")->capture_default_str();
    app.add_option("--types", types, "Game types to mix (1 to 5)")->capture_default_str();
    app.add_option("--skill", skillLeast, "Least autopilot skill")->capture_default_str();
    app.add_option("--skill-most", skillMost, "Most autopilot skill")->capture_default_str();
    app.add_option("--game", program, "The game program the copies run")->capture_default_str();
    app.add_option("--probe", probe, "Time a remote call through two copies in this process")
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    if (clients < roomSize || clients % roomSize != 0 || types < 1 || types > kGameTypes) {
        std::fprintf(stderr, "--clients must be a multiple of --room-size; --types 1 to 5\n");
        return 2;
    }

    engine::SetConsoleLogging(false);
    auto dir = std::filesystem::temp_directory_path() / ("aviora-soak-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto keep = std::filesystem::temp_directory_path() /
                ("aviora-soak-" + std::to_string(getpid()) + "-races");

    net::ServerSettings settings;
    settings.port = 0;
    // Every copy comes from this machine's address.
    settings.limits.maxConnectionsPerAddress = clients + 16;
    bench::ServerProcess server = bench::ForkServer(settings);
    if (server.port == 0) {
        std::fprintf(stderr, "the room server did not start\n");
        return 1;
    }
    std::printf(
        "soak: %d copies of the game in rooms of %d over %d game types, new rounds for "
        "%.0f s, server on port %u, %u cores\n",
        clients, roomSize, types, seconds, server.port, std::thread::hardware_concurrency());
    std::fflush(stdout);

    // The probe's copies share this process's profile: a room of two of "DASHING".
    Probe rpc;
    if (probe) {
        engine::PrefsStore::Current().Open((dir / "probe.db").string());
        game::RegisterContent();
        game::PlayerProfile::SetInt(game::ProfileKeys::TypeGame, 0);
        game::PlayerProfile::SetInt(game::ProfileKeys::SizeRoom, 2);
        net::ClientSettings client;
        client.serverPort = server.port;
        client.startLocalServer = false;
        net::RoomClient::DefaultSettings() = client;
    }

    auto soakStart = Clock::now();
    auto nextSample = soakStart;
    bench::ProcessUsage lastUsage = bench::UsageOf(server.pid);
    double lastSampleAt = 0;
    std::vector<long> rssBetweenRounds;  // kB, with every copy of the round gone
    Totals totals;
    auto sample = [&](int round, int running) {
        if (Clock::now() < nextSample) return;
        nextSample += std::chrono::seconds(10);
        double now = Since(soakStart);
        bench::ProcessUsage usage = bench::UsageOf(server.pid);
        double cpu = (usage.cpuSeconds - lastUsage.cpuSeconds) / std::max(1e-3, now - lastSampleAt);
        lastUsage = usage;
        lastSampleAt = now;
        double load[1] = {0};
        getloadavg(load, 1);
        std::printf(
            "%6.0f s  round %d: %3d copies running; server %5.1f%% of a core, %6.1f MB; "
            "machine load %.1f; races %d started, %d finished\n",
            now, round, running, cpu * 100.0, usage.rssKb / 1024.0, load[0], totals.started,
            totals.finished);
        std::fflush(stdout);
    };
    auto frameProbe = [&](Clock::time_point& nextFrame) {
        if (!probe || Clock::now() < nextFrame) return;
        nextFrame +=
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
        if (Clock::now() > nextFrame + std::chrono::seconds(1)) nextFrame = Clock::now();
        rpc.Frame();
    };

    // A copy has its search (a room of six fills within seconds), the race (stuck after three
    // minutes) and its leaving; past this it is stopped.
    const double copySeconds = 60 + kStuckAfter + 60;
    int round = 0;
    int seed = 1;
    auto probeFrame = Clock::now();
    while (Since(soakStart) < seconds) {
        ++round;
        std::vector<Copy> copies;
        for (int slot = 0; slot < clients; ++slot) {
            int type = (slot / roomSize) % types;
            double skill =
                skillLeast + (skillMost - skillLeast) * ((slot * 7 + round * 3) % 11) / 10.0;
            copies.push_back(StartCopy(program, slot, type, roomSize, skill, seed++, server.port,
                                       dir, copySeconds));
            // Started a little apart, as players come; each room's six still meet.
            for (auto until = Clock::now() + std::chrono::milliseconds(20); Clock::now() < until;) {
                frameProbe(probeFrame);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        int running = static_cast<int>(copies.size());
        while (running > 0) {
            std::vector<pollfd> fds;
            std::vector<Copy*> open;
            for (Copy& copy : copies)
                if (copy.out >= 0) {
                    fds.push_back({copy.out, POLLIN, 0});
                    open.push_back(&copy);
                }
            poll(fds.data(), fds.size(), 4);
            for (size_t i = 0; i < fds.size(); ++i) {
                Copy& copy = *open[i];
                if (fds[i].revents == 0) {
                    if (Since(copy.started) > copySeconds + 30 && !copy.killed) {
                        kill(copy.pid, SIGKILL);  // hung: counted as giving no state
                        copy.killed = true;
                    }
                    continue;
                }
                char buffer[65536];
                ssize_t n;
                while ((n = read(copy.out, buffer, sizeof buffer)) > 0)
                    copy.output.append(buffer, n);
                if (n == 0) {
                    close(copy.out);
                    copy.out = -1;
                    rusage used{};
                    wait4(copy.pid, nullptr, 0, &used);
                    copy.wallSeconds = Since(copy.started);
                    copy.cpuSeconds = used.ru_utime.tv_sec + used.ru_stime.tv_sec +
                                      (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
                    copy.state = LastLine(copy.output);
                    copy.output.clear();
                    --running;
                }
            }
            frameProbe(probeFrame);
            sample(round, running);
        }

        // The round's races, room by room.
        std::map<std::string, std::vector<const Copy*>> rooms;
        for (const Copy& copy : copies) {
            ++totals.copies;
            if (copy.killed) ++totals.killed;
            if (!copy.state.is_object()) {
                ++totals.noState;
                continue;
            }
            if (copy.wallSeconds > 0) {
                totals.fps.push_back(copy.state.value("frame", 0) / copy.wallSeconds);
                totals.cpuShare.push_back(copy.cpuSeconds / copy.wallSeconds);
            }
            const nlohmann::json& texts = copy.state["texts"];
            if (texts.contains("connectionLostText")) {
                ++totals.lostConnection;
                std::string why = "no line in the log";
                for (const auto& line : copy.state["log"]) {
                    std::string text = line.get<std::string>();
                    if (size_t at = text.find("Disconnected from the room server: ");
                        at != std::string::npos)
                        why = text.substr(at);
                    else if (text.find("no answer from the server") != std::string::npos)
                        why = "no answer from the server for 2.5 s";
                }
                ++totals.lostHow[why];
            }
            std::string name = copy.state["room"].value("name", "");
            if (!name.empty()) rooms[name].push_back(&copy);
        }
        for (const auto& [name, peers] : rooms)
            Judge(name + "-round" + std::to_string(round), peers, totals, keep);
        rssBetweenRounds.push_back(bench::UsageOf(server.pid).rssKb);
        std::printf("round %d over at %.0f s: %zu rooms; server %.1f MB\n", round, Since(soakStart),
                    rooms.size(), rssBetweenRounds.back() / 1024.0);
        std::fflush(stdout);
    }

    double elapsed = Since(soakStart);
    bench::ProcessUsage usage = bench::UsageOf(server.pid);
    net::ServerCounters counters;
    server.Counters(counters, 'q');
    waitpid(server.pid, nullptr, 0);

    std::printf("\nsoak of %.0f s, %d rounds, %d copies started\n", elapsed, round, totals.copies);
    std::printf("races: %d rooms, %d started, %d finished, %d stuck, %d never filled\n",
                totals.races, totals.started, totals.finished, totals.stuck, totals.neverFull);
    const char* const typeNames[] = {"DASHING", "JUMPING 1", "JUMPING 2", "FLYING 1", "FLYING 2"};
    for (const auto& [type, count] : totals.byType)
        std::printf("  %-9s %3d started, %3d finished, %3d stuck\n",
                    type >= 0 && type < kGameTypes ? typeNames[type] : "?", count[0], count[1],
                    count[2]);
    std::printf("from the room filling to the last peer leaving: median %.0f s, max %.0f s\n",
                Percentile(totals.raceSeconds, 0.5), Percentile(totals.raceSeconds, 1.0));
    std::printf("peers disagreeing on places: %d races (and %d FLYING 1 races with a dead heat)\n",
                totals.disagreements, totals.deadHeats);
    std::printf("copies that lost their connection: %d; gave no state: %d (hung and stopped: %d)\n",
                totals.lostConnection, totals.noState, totals.killed);
    for (const auto& [why, count] : totals.lostHow) std::printf("  %4d  %s\n", count, why.c_str());
    std::printf(
        "frames per second of a copy: min %.1f, p1 %.1f, median %.1f, max %.1f (paced to "
        "60)\n",
        Percentile(totals.fps, 0), Percentile(totals.fps, 0.01), Percentile(totals.fps, 0.5),
        Percentile(totals.fps, 1.0));
    std::printf("CPU of a copy: median %.1f%% of a core, max %.1f%%\n",
                Percentile(totals.cpuShare, 0.5) * 100.0, Percentile(totals.cpuShare, 1.0) * 100.0);
    std::printf("server traffic: %.0f messages in and %.0f out a second on average\n",
                counters.messagesIn / elapsed, counters.messagesOut / elapsed);
    std::printf("server: %.1f CPU seconds in all (%.1f%% of a core on average), peak %.1f MB\n",
                usage.cpuSeconds, usage.cpuSeconds / elapsed * 100.0, usage.peakRssKb / 1024.0);
    // The first round warms the server up (its pools and tables reach their size); what a
    // later round leaves behind on top of that would be a leak.
    std::printf("server memory between rounds (MB):");
    for (long kb : rssBetweenRounds) std::printf(" %.1f", kb / 1024.0);
    long growth = rssBetweenRounds.size() > 1 ? rssBetweenRounds.back() - rssBetweenRounds[0] : 0;
    std::printf("; growth after the first round %+.1f MB\n", growth / 1024.0);
    if (probe)
        std::printf(
            "remote call round trip through the game: %zu calls, median %.1f ms, p99 %.1f "
            "ms, %d unanswered\n",
            rpc.roundTrips.size(), Percentile(rpc.roundTrips, 0.5),
            Percentile(rpc.roundTrips, 0.99), rpc.lostCalls);
    rpc.b.reset();
    rpc.a.reset();
    if (probe) engine::PrefsStore::Current().Close();
    std::filesystem::remove_all(dir);
    if (std::filesystem::exists(keep))
        std::printf("the states of the races in question are in %s\n", keep.c_str());
    bool met = totals.stuck == 0 && totals.disagreements == 0 && totals.noState == 0;
    std::printf("target (no stuck race, no disagreement, every copy gave its state): %s\n",
                met ? "met" : "MISSED");
    return met ? 0 : 1;
}
