// The frame of a long Endless race against a short one, for the courses that grow as the bird
// goes: "JUMPING 1", "JUMPING 2" and "FLYING 2". A bird that never stops is carried along its
// course at about a good player's pace (out of reach of the water, so the race goes on), first
// for 60, 600 or 1,800 seconds of play untimed, then for 6,000 frames (100 s) under the clock.
// The objects in the world are counted before and after. Target: the frame at 1,800 s within 1.2
// times the frame at 60 s, each at most 0.05 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/app/Log.h"
#include "engine/app/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsStore.h"
#include "game/birds/Bird.h"
#include "game/content/Content.h"
#include "game/profile/PlayerProfile.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Course {
    const char* scene;
    int axis;     // along x (0) or up y (1)
    float speed;  // units a second
};

void Carry(engine::World& world, game::Bird& bird, const Course& course) {
    engine::Vector3 at = bird.transform().position();
    at[course.axis] += course.speed * static_cast<float>(kFrame);
    bird.transform().SetPosition(at);
    world.Frame(kFrame);
}

void RunCourse(benchmark::State& state, const Course& course) {
    engine::SetConsoleLogging(false);
    auto dir = std::filesystem::temp_directory_path() /
               ("aviora-course-length-bench-" + std::string(course.scene));
    std::filesystem::create_directories(dir);
    engine::PrefsStore::Current().Open((dir / "profile.db").string());
    game::PlayerProfile::SetString("OfflineMode", "Endless");
    static bool registered = false;
    if (!registered) {
        game::RegisterContent();
        registered = true;
    }
    engine::Random::Seed(7);

    {
        engine::World world;
        world.input().SetScreenSize(1920, 1080);
        world.LoadSceneNow(course.scene);
        world.Frame(kFrame);
        game::Bird* bird = world.FindObjectOfType<game::Bird>();
        if (!bird) {
            state.SkipWithError("the scene has no bird");
            return;
        }
        bird->GetComponent<engine::Rigidbody>()->isKinematic = true;
        int64_t untimed = state.range(0) * 60;
        for (int64_t i = 0; i < untimed; ++i) Carry(world, *bird, course);
        state.counters["objects"] = static_cast<double>(world.ObjectCount());
        for (auto _ : state) Carry(world, *bird, course);
        state.counters["objects_after"] = static_cast<double>(world.ObjectCount());
        state.counters["reached"] = bird->transform().position()[course.axis];
        state.SetLabel("target: 1800 s within 1.2x of 60 s, each at most 50 us");
    }
    engine::PrefsStore::Current().Close();
    std::filesystem::remove_all(dir);
}

void BM_Jumping1LongRace(benchmark::State& state) {
    RunCourse(state, {"Gameplay2", 0, 2.5f});
}
void BM_Jumping2LongRace(benchmark::State& state) {
    RunCourse(state, {"Gameplay3", 1, 1.5f});
}
void BM_Flying2LongRace(benchmark::State& state) {
    RunCourse(state, {"Gameplay5", 1, 3.f});
}

// The argument is the seconds of play before the clock starts.
BENCHMARK(BM_Jumping1LongRace)
    ->Arg(60)
    ->Arg(600)
    ->Arg(1800)
    ->Iterations(6000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Jumping2LongRace)
    ->Arg(60)
    ->Arg(600)
    ->Arg(1800)
    ->Iterations(6000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Flying2LongRace)
    ->Arg(60)
    ->Arg(600)
    ->Arg(1800)
    ->Iterations(6000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
