// The bird object the jumping and flying scenes start from: tagged "Player", with its rigid body,
// sphere collider, animator ("animation" starting at 1, at rest), swipe detector and the model
// in the player's skins (children 0 to 3). Each scene adds its own children from 4 on and its
// controller. The water sensor is a small trigger hanging under the bird.
#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace game::content {

struct RaceBirdBody {
    engine::Vector3 position{0.f};
    engine::Vector3 euler{0.f};
    float scale = 1.f;  // uniform; the model and the collider grow with it
    float radius = 0.13f;
    float mass = 1.f;
    float drag = 0.f;
    engine::RigidbodyConstraints constraints = engine::RigidbodyConstraints::FreezeRotation;
};

engine::GameObject* BuildRaceBird(engine::World& world, const RaceBirdBody& body);
// The same on an existing object (an online bird's template root); `body`'s position and Euler
// angles are the builder's to give.
void DressRaceBird(engine::GameObject& bird, const RaceBirdBody& body);

// The sensor as the bird's next child, with a TriggerDeath on it; position and radius are in the
// bird's own (scaled) space.
engine::GameObject* AddWaterSensor(engine::World& world, engine::GameObject& bird,
                                   engine::Vector3 localPosition, float radius);

}  // namespace game::content
