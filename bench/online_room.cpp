// Six game instances in one room of "DASHING" against one room server, all in this process and
// in real time: each instance runs the real online scene at 60 frames a second. Prints
//   - what a frame of each instance costs (and so how many frames a second one core could run),
//   - the room's traffic per player and second (messages and datagrams the server takes in),
//   - the round trip of a remote call from one peer to another and back, through the game: a
//     bird's "SyncDistance" sent by one peer, answered by another peer's bird once its copy of
//     the first bird shows the value, and timed until the first peer's copy of the second bird
//     shows it in turn (median and p99).
//
//   build/bench_online_room [--seconds S]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EchoCall.h"
#include "engine/app/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "game/birds/Bird.h"
#include "game/content/Content.h"
#include "game/online/RoomNetworkManager.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/RaceManager.h"
#include "net/NetworkView.h"
#include "net/RoomClient.h"
#include "net/server/RoomServer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPlayers = 6;
constexpr double kFrame = 1.0 / 60.0;

struct Peer {
    engine::World world;
    net::RoomClient& client = net::RoomClient::Of(world);
    double frameSeconds = 0;
    long frames = 0;

    Peer() {
        world.input().SetScreenSize(1920, 1080);
        world.LoadSceneNow("Gameplay1Multiplayer");
    }
    void Frame() {
        auto start = Clock::now();
        world.Frame(kFrame);
        frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++frames;
    }
    // This peer's copy of the bird that `actor` owns.
    game::Bird* BirdOf(int actor) {
        for (game::Bird* bird : world.FindObjectsOfType<game::Bird>(true))
            if (bird->netView && bird->netView->ownerActor() == actor) return bird;
        return nullptr;
    }
    game::Bird* Own() { return BirdOf(client.LocalActorNumber()); }
    bool Started() {
        world.MakeCurrent();
        game::RaceManager* race = game::RaceManager::Instance.Get();
        return race && race->statusGame >= game::RaceManager::StatusGame::Start;
    }
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t i = std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5));
    return values[i];
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);

    engine::SetConsoleLogging(false);
    auto dir = std::filesystem::temp_directory_path() / "aviora-online-room-bench";
    std::filesystem::create_directories(dir);
    engine::PrefsStore::Current().Open((dir / "profile.db").string());
    game::RegisterContent();
    game::PlayerProfile::SetInt(game::ProfileKeys::TypeGame, 0);
    game::PlayerProfile::SetInt(game::ProfileKeys::SizeRoom, kPlayers);

    net::ServerSettings settings;
    settings.port = 0;
    net::RoomServer server(settings);
    if (!server.Start()) {
        std::fprintf(stderr, "the room server did not start\n");
        return 1;
    }
    net::ClientSettings client;
    client.serverPort = server.Port();
    net::RoomClient::DefaultSettings() = client;

    std::vector<std::unique_ptr<Peer>> peers;
    auto pumpOnce = [&] {
        auto next = Clock::now() + std::chrono::duration<double>(kFrame);
        for (auto& peer : peers) peer->Frame();
        std::this_thread::sleep_until(next);
    };
    auto deadline = Clock::now() + std::chrono::seconds(30);
    for (int i = 0; i < kPlayers; ++i) {
        peers.push_back(std::make_unique<Peer>());
        while (!peers.back()->Own() && Clock::now() < deadline) pumpOnce();
    }
    while (Clock::now() < deadline &&
           !std::all_of(peers.begin(), peers.end(), [](auto& p) { return p->Started(); }))
        pumpOnce();
    if (Clock::now() >= deadline) {
        std::fprintf(stderr, "the room did not fill in 30 s\n");
        return 1;
    }
    std::printf("room of %d full; measuring for %.0f s\n", kPlayers, seconds);

    for (auto& peer : peers) peer->frameSeconds = 0, peer->frames = 0;
    net::ServerCounters before = server.Counters();
    auto start = Clock::now();

    // One call in flight at a time, from peer 0 to peer 1 and back.
    Peer& a = *peers[0];
    Peer& b = *peers[1];
    int actorA = a.client.LocalActorNumber(), actorB = b.client.LocalActorNumber();
    std::vector<double> roundTrips;
    int32_t sent = 0;
    bool answered = true;
    Clock::time_point sentAt;
    bench::AllowEchoCall(a.client);
    bench::AllowEchoCall(b.client);
    net::NetworkView* viewOfBOnB = b.Own()->netView;
    b.BirdOf(actorA)->netView->RegisterRpc<int32_t>(
        "Echo", [&](int32_t n) { viewOfBOnB->Rpc("Echo", net::RpcTarget::All, {n}); });
    b.Own()->netView->RegisterRpc<int32_t>("Echo", [](int32_t) {});
    a.Own()->netView->RegisterRpc<int32_t>("Echo", [](int32_t) {});
    a.BirdOf(actorB)->netView->RegisterRpc<int32_t>("Echo", [&](int32_t n) {
        if (n != sent || answered) return;
        roundTrips.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - sentAt).count());
        answered = true;
    });
    auto until = start + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
        if (answered) {
            a.world.MakeCurrent();
            a.Own()->netView->Rpc("Echo", net::RpcTarget::All, {++sent});
            sentAt = Clock::now();
            answered = false;
        }
        pumpOnce();
    }
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    net::ServerCounters after = server.Counters();

    for (size_t i = 0; i < peers.size(); ++i) {
        double perFrame = peers[i]->frameSeconds / std::max(1L, peers[i]->frames);
        std::printf("instance %zu: %.3f ms a frame (%.0f frames/s on one core), %ld frames\n", i,
                    perFrame * 1000.0, 1.0 / perFrame, peers[i]->frames);
    }
    double perPlayer = elapsed * kPlayers;
    std::printf(
        "traffic per player: %.1f messages/s and %.1f datagrams/s in, %.1f messages/s out\n",
        (after.messagesIn - before.messagesIn) / perPlayer,
        (after.datagramsIn - before.datagramsIn) / perPlayer,
        (after.messagesOut - before.messagesOut) / perPlayer);
    std::printf("remote call round trip: %zu calls, median %.1f ms, p99 %.1f ms\n",
                roundTrips.size(), Percentile(roundTrips, 0.5), Percentile(roundTrips, 0.99));

    while (!peers.empty()) peers.pop_back();
    server.Stop();
    engine::PrefsStore::Current().Close();
    return 0;
}
