// Poses the bird model by its animator's "animation" parameter: 1 at rest (wings folded), 14
// flying (steady flaps), 15 and 16 flapping harder with the left or the right wing, 9 falling
// (wings thrown up, fluttering; the tumbling itself is the physics'). Any other value rests.
//
// It also keeps the wings, head and tail on the body renderer's material: the online code gives
// child 0 a start slot's own material, and the whole bird should wear it, not only the body.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game::art {

class BirdPose : public engine::Behaviour {
  public:
    static constexpr int kRest = 1;
    static constexpr int kFalling = 9;
    static constexpr int kFlying = 14;
    static constexpr int kFlapLeft = 15;
    static constexpr int kFlapRight = 16;

    // Set by BuildBirdModel.
    engine::Ref<engine::Transform> leftWing;
    engine::Ref<engine::Transform> rightWing;
    engine::Ref<engine::Transform> tail;
    engine::Ref<engine::MeshRenderer> bodyRenderer;
    std::vector<engine::Ref<engine::MeshRenderer>> bodyParts;  // follow the body's material

    // How far each wing is raised, in degrees (negative: folded down along the body).
    float leftLift() const { return leftLift_; }
    float rightLift() const { return rightLift_; }

    void Start() override;
    void Update() override;

  private:
    struct Target {
        float leftCentre, leftSwing, rightCentre, rightSwing, beatsPerSecond;
        float fold = 0.f;  // degrees the wings sweep back along the body
    };
    static Target TargetFor(int animation);

    engine::Ref<engine::Animator> animator_;
    float phase_ = 0.f;  // wing beat, in turns
    float leftLift_ = -35.f;
    float rightLift_ = -35.f;
    Target current_{-35.f, 0.f, -35.f, 0.f, 0.f, 75.f};
};

}  // namespace game::art
