// Simulated frames per second of a headless "DASHING" Endless race with the bird cruising through
// the course (a small autopilot hops towards the next opening), course extension and removal
// included. Target: at least 5,000 frames per second on one core.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/app/Log.h"
#include "engine/app/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsStore.h"
#include "game/content/Content.h"
#include "game/profile/PlayerProfile.h"
#include "game/types/dashing/Bird1.h"
#include "game/types/dashing/ObjectGamePlay1.h"

namespace {

// Aims 0.9 above the second object of the nearest pair ahead and taps when the bird has sunk below
// that height; with no pair in range it holds 0.8.
void Autopilot(engine::World& world, game::Bird1& bird) {
    float target = 0.8f, nearest = 1e9f;
    float x = bird.transform().position().x;
    for (auto* pair : world.FindObjectsOfType<game::ObjectGamePlay1>()) {
        float px = pair->transform().position().x;
        // A pair counts until it is 0.6 behind the bird: with the bird at x = 10, one at 9.5 is
        // still steered for and one at 9.3 is not.
        if (px + 0.6f > x && px < nearest) {
            nearest = px;
            target = pair->twoObjectTransform->position().y + 0.9f;
        }
    }
    auto* body = bird.GetComponent<engine::Rigidbody>();
    // Taps only while level or falling and not in a jump, so one dip doesn't set off a tap on
    // every frame.
    if (bird.transform().position().y < target && !bird.isJump && body->velocity.y <= 0.f) {
        world.input().PointerDown({960, 540});
        world.input().PointerUp();
    }
}

void BM_DashingEndlessRace(benchmark::State& state) {
    engine::SetConsoleLogging(false);
    auto dir = std::filesystem::temp_directory_path() / "aviora-race-bench";
    std::filesystem::create_directories(dir);
    engine::PrefsStore::Current().Open((dir / "profile.db").string());
    game::PlayerProfile::SetString("OfflineMode", "Endless");
    game::RegisterContent();
    engine::Random::Seed(7);

    engine::World world;
    world.input().SetScreenSize(1920, 1080);
    world.LoadSceneNow("Gameplay1");
    int64_t frames = 0, restarts = 0;
    for (auto _ : state) {
        // Looked up afresh each time, as a reload can replace the bird.
        game::Bird1* bird = world.FindObjectOfType<game::Bird1>();
        // A reload uses up an iteration and its time counts, but it adds no frame.
        if (!bird || bird->statusPlayer == game::Bird::StatusPlayer::End) {
            world.LoadSceneNow("Gameplay1");
            ++restarts;
            continue;
        }
        Autopilot(world, *bird);
        // A fixed step, whatever the real time taken; the tap goes in first.
        world.Frame(1.0 / 60);
        ++frames;
    }
    // Divided by the elapsed CPU time: 12,000 frames in 2 s give 6,000.
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["restarts"] = static_cast<double>(restarts);
    state.SetLabel("target: at least 5000 frames per second");
    engine::PrefsStore::Current().Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DashingEndlessRace)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
