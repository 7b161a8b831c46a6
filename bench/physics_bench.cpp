// One fixed step of a long course: 500 static box pieces and 6 birds cruising over them, hopping
// now and then and touching down, with their velocity written every step the way the dashing bird
// writes it. The physics step alone is timed (sync, simulation, write-back, contact reports).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/app/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr int kRows = 5;
constexpr int kPiecesPerRow = 100;
constexpr float kPieceLength = 1.5f;
constexpr float kStep = 0.02f;

void BM_FixedStep500Boxes6Birds(benchmark::State& state) {
    engine::SetConsoleLogging(false);
    engine::World world;
    for (int i = 0; i < kRows * kPiecesPerRow; ++i) {
        engine::GameObject* piece = world.CreateObject("piece");
        piece->transform().SetPosition(
            {(i % kPiecesPerRow) * kPieceLength, -0.5f, (i / kPiecesPerRow) * kPieceLength});
        piece->AddComponent<engine::BoxCollider>()->size = {kPieceLength, 1.f, kPieceLength};
    }
    std::vector<engine::Rigidbody*> birds;
    for (int i = 0; i < 6; ++i) {
        engine::GameObject* bird = world.CreateObject("bird");
        bird->transform().SetPosition({0.f, 0.5f + 0.1f * i, (i % kRows) * kPieceLength});
        bird->AddComponent<engine::SphereCollider>()->radius = 0.13f;
        auto* body = bird->AddComponent<engine::Rigidbody>();
        body->constraints = engine::RigidbodyConstraints::FreezeRotation;
        birds.push_back(body);
    }
    engine::PhysicsWorld& physics = world.Module<engine::PhysicsWorld>();
    physics.OnFixedStep(kStep);  // everything joins the simulation

    const float courseEnd = (kPiecesPerRow - 2) * kPieceLength;
    long step = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < birds.size(); ++i) {
            engine::Rigidbody* bird = birds[i];
            engine::Transform& t = bird->transform();
            if (t.position().x > courseEnd) t.SetPosition({0.f, 0.5f, t.position().z});
            bird->velocity = {3.f, bird->velocity.y, 0.f};
            if ((step + 7 * i) % 40 == 0) bird->AddForce({0.f, 150.f, 0.f});
        }
        physics.OnFixedStep(kStep);
        ++step;
    }
    state.SetLabel("target: under 200 us per step");
}
BENCHMARK(BM_FixedStep500Boxes6Birds)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
