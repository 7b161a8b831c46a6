// One engine frame with 1,000 behaviours that each do a little per-frame work (the size of a
// busy race scene), and the cost of starting and finishing sequences.
#include <benchmark/benchmark.h>

#include "engine/app/Log.h"
#include "engine/core/World.h"

namespace {

class Spinner : public engine::Behaviour {
  public:
    float angle = 0.f;
    void Update() override {
        angle += 90.f * engine::Time::deltaTime();
        transform().SetLocalEulerAngles({0.f, angle, 0.f});
    }
    void FixedUpdate() override { angle += 0.001f; }
};

class Waiter : public engine::Behaviour {
  public:
    engine::Sequence Wait() { co_await engine::WaitForSeconds(0.05f); }
};

void BM_FrameWith1000Behaviours(benchmark::State& state) {
    engine::SetConsoleLogging(false);
    engine::World world;
    for (int i = 0; i < 1000; ++i) world.CreateObject("spinner")->AddComponent<Spinner>();
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
    state.SetLabel("target: under 100 us per frame");
}
BENCHMARK(BM_FrameWith1000Behaviours)->Unit(benchmark::kMicrosecond);

void BM_SequenceStartAndFinish(benchmark::State& state) {
    engine::SetConsoleLogging(false);
    engine::World world;
    auto* waiter = world.CreateObject("waiter")->AddComponent<Waiter>();
    world.Frame(1.0 / 60);
    for (auto _ : state) {
        waiter->StartSequence(waiter->Wait());
        for (int i = 0; i < 4; ++i) world.Frame(1.0 / 60);
    }
}
BENCHMARK(BM_SequenceStartAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
