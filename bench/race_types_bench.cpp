// Simulated frames per second of headless Endless races of the jumping and flying game types,
// each with a small autopilot so the course grows, food is eaten and the water rises: "JUMPING 1"
// charges half-second jumps along the course, "JUMPING 2" swings and jumps, "FLYING 1" hovers
// across the field, "FLYING 2" zig-zags up the shaft. A race that ends is restarted. Target: at
// least 5,000 frames per second each on one core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/app/Log.h"
#include "engine/app/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Animator.h"
#include "game/content/Content.h"
#include "game/profile/PlayerProfile.h"
#include "game/types/flying/Bird4.h"
#include "game/types/jumping1/Bird2.h"
#include "game/types/jumping2/Bird3.h"

namespace {

using engine::KeyCode;

// Feeds one frame of input; `frame` counts the frames of the current race.
using Autopilot = void (*)(engine::World& world, game::Bird& bird, int64_t frame);

bool AtRestAndReady(game::Bird& bird, bool ready) {
    auto* animator = bird.GetComponent<engine::Animator>();
    return ready && animator && animator->GetInteger("animation") == 1;
}

// Every two seconds, once ready: half a second of charge straight on.
void Jumping1(engine::World& world, game::Bird& bird, int64_t frame) {
    auto& jumper = static_cast<game::Bird2&>(bird);
    int64_t phase = frame % 120;
    if (phase == 0 && AtRestAndReady(bird, jumper.isReadyJump)) world.input().KeyDown(KeyCode::H);
    if (phase == 30) world.input().KeyUp(KeyCode::H);
}

// Every two seconds, once ready: a swing to one side or the other, then a charge.
void Jumping2(engine::World& world, game::Bird& bird, int64_t frame) {
    auto& jumper = static_cast<game::Bird3&>(bird);
    int64_t phase = frame % 120;
    KeyCode side = (frame / 120) % 2 == 0 ? KeyCode::A : KeyCode::D;
    if (phase == 0 && jumper.isReadyJump) world.input().KeyDown(side);
    if (phase == 20) world.input().KeyUp(side);
    if (phase == 30 && AtRestAndReady(bird, jumper.isReadyJump)) world.input().KeyDown(KeyCode::H);
    if (phase == 70) world.input().KeyUp(KeyCode::H);
}

// Holds while low, lets go while high, sliding between the halves every two seconds.
void Flying1(engine::World& world, game::Bird& bird, int64_t frame) {
    float y = bird.transform().position().y;
    auto& flyer = static_cast<game::Bird4&>(bird);
    bool holding = flyer.isFlyingLeft || flyer.isFlyingRight;
    engine::Vector2 spot{(frame / 120) % 2 == 0 ? 480.f : 1440.f, 540.f};
    if (!holding && y < 0.f) world.input().PointerDown(spot);
    if (holding && y > 1.5f) world.input().PointerUp();
    if (holding && frame % 120 == 0) world.input().PointerMove(spot);
}

// Always climbing, sliding to the other half every half second.
void Flying2(engine::World& world, game::Bird& bird, int64_t frame) {
    engine::Vector2 spot{(frame / 30) % 2 == 0 ? 480.f : 1440.f, 540.f};
    if (frame == 0) world.input().PointerDown(spot);
    if (frame % 30 == 0) world.input().PointerMove(spot);
}

void RunRace(benchmark::State& state, const std::string& scene, Autopilot autopilot) {
    engine::SetConsoleLogging(false);
    auto dir = std::filesystem::temp_directory_path() / ("aviora-types-bench-" + scene);
    std::filesystem::create_directories(dir);
    engine::PrefsStore::Current().Open((dir / "profile.db").string());
    game::PlayerProfile::SetString("OfflineMode", "Endless");
    static bool registered = false;
    if (!registered) {
        game::RegisterContent();
        registered = true;
    }
    engine::Random::Seed(7);

    engine::World world;
    world.input().SetScreenSize(1920, 1080);
    world.LoadSceneNow(scene);
    int64_t frames = 0, raceFrames = 0, restarts = 0, endedFor = 0;
    for (auto _ : state) {
        game::Bird* bird = world.FindObjectOfType<game::Bird>();
        if (!bird || endedFor > 60) {
            world.input().PointerUp();
            world.LoadSceneNow(scene);
            raceFrames = endedFor = 0;
            ++restarts;
            continue;
        }
        if (bird->statusPlayer == game::Bird::StatusPlayer::End)
            ++endedFor;
        else
            autopilot(world, *bird, raceFrames);
        world.Frame(1.0 / 60);
        ++frames;
        ++raceFrames;
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["restarts"] = static_cast<double>(restarts);
    state.SetLabel("target: at least 5000 frames per second");
    engine::PrefsStore::Current().Close();
    std::filesystem::remove_all(dir);
}

void BM_Jumping1EndlessRace(benchmark::State& state) {
    RunRace(state, "Gameplay2", Jumping1);
}
void BM_Jumping2EndlessRace(benchmark::State& state) {
    RunRace(state, "Gameplay3", Jumping2);
}
void BM_Flying1EndlessRace(benchmark::State& state) {
    RunRace(state, "Gameplay4", Flying1);
}
void BM_Flying2EndlessRace(benchmark::State& state) {
    RunRace(state, "Gameplay5", Flying2);
}
BENCHMARK(BM_Jumping1EndlessRace)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Jumping2EndlessRace)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Flying1EndlessRace)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Flying2EndlessRace)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
