// What a frame costs for the objects that do nothing in it. A long race leaves thousands of
// course pieces behind the bird: each a root with a mesh, a static box collider, a child with
// a trigger, and a behaviour of the course that only reacts to contacts. The same small set of
// busy objects (a bird body falling onto a floor, a spinner, a camera-like late follower) runs
// beside 400 and beside 4,000 of them; the frame should cost about the same.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/app/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"

namespace {

// A piece of course: it only hears of contacts.
class Piece : public engine::Behaviour {
  public:
    int touched = 0;
    void OnCollisionEnter(const engine::Collision&) override { ++touched; }
};

class Spinner : public engine::Behaviour {
  public:
    float angle = 0.f;
    void Update() override {
        angle += 90.f * engine::Time::deltaTime();
        transform().SetLocalEulerAngles({0.f, angle, 0.f});
    }
};

class Follower : public engine::Behaviour {
  public:
    engine::Transform* target = nullptr;
    void LateUpdate() override {
        transform().SetPosition(target->position() + engine::Vector3(0.f, 1.f, -10.f));
    }
};

class Pusher : public engine::Behaviour {
  public:
    void FixedUpdate() override {
        auto* body = GetComponent<engine::Rigidbody>();
        body->velocity = {1.f, body->velocity.y, 0.f};
    }
};

void Build(engine::World& world, int idle) {
    engine::World::BuildScope scope(world);
    auto mesh = std::make_shared<engine::Mesh>();
    for (int i = 0; i < idle; ++i) {
        engine::GameObject* piece = world.CreateObject("piece");
        // Far below and behind, where nothing comes near them any more.
        piece->transform().SetPosition({-20.f - 2.f * i, -50.f, 0.f});
        piece->AddComponent<engine::BoxCollider>()->size = {1.5f, 1.f, 1.5f};
        piece->AddComponent<engine::MeshRenderer>()->SetMesh(mesh);
        piece->AddComponent<Piece>();
        engine::GameObject* sensor = world.CreateObject("sensor", &piece->transform());
        auto* trigger = sensor->AddComponent<engine::BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = {0.5f, 4.f, 1.f};
    }
    engine::GameObject* floor = world.CreateObject("floor");
    floor->transform().SetPosition({0.f, -0.5f, 0.f});
    floor->AddComponent<engine::BoxCollider>()->size = {400.f, 1.f, 4.f};
    engine::GameObject* bird = world.CreateObject("bird");
    bird->transform().SetPosition({0.f, 0.5f, 0.f});
    bird->AddComponent<engine::SphereCollider>()->radius = 0.2f;
    bird->AddComponent<engine::Rigidbody>()->constraints =
        engine::RigidbodyConstraints::FreezeRotation;
    bird->AddComponent<Pusher>();
    world.CreateObject("spinner")->AddComponent<Spinner>();
    world.CreateObject("camera")->AddComponent<Follower>()->target = &bird->transform();
}

void BM_FrameBesideIdleObjects(benchmark::State& state) {
    engine::SetConsoleLogging(false);
    engine::World world;
    Build(world, static_cast<int>(state.range(0)));
    for (int i = 0; i < 120; ++i) world.Frame(1.0 / 60);  // everything started and settled
    for (auto _ : state) world.Frame(1.0 / 60);
    state.counters["objects"] = static_cast<double>(world.ObjectCount());
    state.SetLabel("target: 4000 idle objects within 1.2x of 400");
}
BENCHMARK(BM_FrameBesideIdleObjects)->Arg(400)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
