// A small scene kit for the physics tests: a world stepped one fixed step per frame, static
// boxes, balls with bodies, and a behaviour that writes down every report it hears.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/Log.h"
#include "engine/core/Collision.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

// Every report heard, as "receiver<-other" (collisions) or "receiver~other" (triggers).
struct Journal {
    std::vector<std::string> lines;
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

class Listener : public Behaviour {
  public:
    Journal* journal = nullptr;
    Collision last;
    void OnCollisionEnter(const Collision& collision) override {
        last = collision;
        journal->lines.push_back(name() + "<-" + collision.collider->name());
    }
    void OnTriggerEnter(Collider& other) override {
        journal->lines.push_back(name() + "~" + other.name());
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest() {
        SetConsoleLogging(false);
        ClearRecentLog();
    }

    // One frame of exactly one fixed step.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) world.Frame(TimeState::kFixedStep);
    }

    GameObject* Box(const std::string& name, Vector3 position, Vector3 size = {4, 1, 4}) {
        GameObject* object = world.CreateObject(name);
        object->transform().SetPosition(position);
        object->AddComponent<BoxCollider>()->size = size;
        return object;
    }

    Rigidbody* Ball(const std::string& name, Vector3 position, float radius = 0.5f) {
        GameObject* object = world.CreateObject(name);
        object->transform().SetPosition(position);
        object->AddComponent<SphereCollider>()->radius = radius;
        return object->AddComponent<Rigidbody>();
    }

    Listener* Listen(GameObject* object) {
        auto* listener = object->AddComponent<Listener>();
        listener->journal = &journal;
        return listener;
    }

    static bool LogMentions(const std::string& text) {
        for (const std::string& line : RecentLogLines(50))
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    World world;
    Journal journal;
};

inline float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}

}  // namespace physics_test
