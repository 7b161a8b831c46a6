// The rising water: once started it climbs at a speed that grows from startSpeed to endSpeed
// over its first minute of rising. Stopping keeps the elapsed time, so a restart resumes at the
// speed already reached.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class WaterMovement : public engine::Behaviour {
  public:
    float speed = 0.f;
    engine::Transform* myTransform = nullptr;
    engine::Vector3 vectorHandle{0.f};
    bool isStart = false;    // scene
    float startSpeed = 0.f;  // scene
    float endSpeed = 0.f;    // scene
    float time = 0.f;

    void Start() override;
    void Update() override;
};

}  // namespace game
