// The flying bird of both "FLYING" scenes, tuned once for both: it weighs 1.8 against the push
// of 25 up and 3 sideways and has a drag of 0.7, so holding a half climbs at up to about 5.8
// units/s while drifting towards that side at up to 2.4, and letting go falls at up to 14. It is
// drawn 2.5 times its model size and faces the camera, so the left half of the screen pushes it
// to the left. Its children from 4 on: the name tag, the overhead display (the health bar in
// "FLYING 1") and the water sensor.
#pragma once

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {
class Bird4;
}

namespace game::content {

constexpr float kFlyingBirdScale = 2.5f;
constexpr float kFlyingBirdRadius = 0.13f * kFlyingBirdScale;

Bird4* BuildFlyingBird(engine::World& world, engine::Vector3 position, bool withHealthBar);
// The same bird on an existing object (the online bird's template root).
Bird4* DressFlyingBird(engine::GameObject& root, bool withHealthBar);

}  // namespace game::content
