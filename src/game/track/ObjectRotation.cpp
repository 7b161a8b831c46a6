#include "game/track/ObjectRotation.h"

#include "engine/core/Transform.h"
#include "engine/time/Time.h"

namespace game {

void ObjectRotation::Update() {
    engine::Vector3 angles = transform().eulerAngles();
    angles.y += engine::Time::deltaTime() * speed;
    transform().SetEulerAngles(angles);
}

}  // namespace game
