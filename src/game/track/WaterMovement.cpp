/*
 * Lifts its object by speed times frame time while isStart is set; 30 seconds into the rise,
 * speeds of 1 and 3 give 2.
 */
#include "game/track/WaterMovement.h"

#include "engine/core/Transform.h"
#include "engine/time/Time.h"

namespace game {

void WaterMovement::Start() {
    myTransform = &transform();
}

void WaterMovement::Update() {
    if (!isStart || !myTransform) return;
    float dt = engine::Time::deltaTime();
    time += dt;
    speed = startSpeed + (endSpeed - startSpeed) * engine::Math::Clamp01(time / 60.f);
    vectorHandle = myTransform->position();
    vectorHandle.y += dt * speed;
    myTransform->SetPosition(vectorHandle);
}

}  // namespace game
