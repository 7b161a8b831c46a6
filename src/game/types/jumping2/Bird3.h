// The "JUMPING 2" bird: it climbs a vertical course ledge by ledge. Resting on a ledge it shows an
// aiming pointer that swings about a pivot on the bird (a sideways swipe held down, or A / D);
// holding charges (the pointer past 0.2 s, or H) and letting go pushes the bird along the
// pointer, harder the longer the charge, up to one second. Its first push starts the rising
// water; the height climbed is its distance.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/birds/JumpingBird.h"

namespace engine {
class Rigidbody;
class SphereCollider;
class Animator;
class Transform;
struct Collision;
}  // namespace engine

namespace game {

class Swipe;

class Bird3 : public JumpingBird {
  public:
    static constexpr float kSquashedHeight = 0.75f;  // y scale at full charge
    static constexpr float kRestTime = 0.05f;
    static constexpr float kStretchPhase = 0.1f;
    static constexpr float kStretchTime = 0.08f;
    static constexpr int kAimingIndicatorChild = 4;
    static constexpr int kNameChild = 7;
    // Where the aiming indicator goes, pointing straight up, each time the bird is ready.
    static constexpr engine::Vector3 kIndicatorRestPosition{0.f, 0.441f, 0.f};

    engine::Ref<engine::Transform> direction;      // scene: the aiming pointer
    engine::Ref<engine::Transform> pointToAround;  // scene: the pivot it swings around
    float speedRotateAround = 40.f;                // degrees per second
    float forceJump = 500.f;
    float minForceJump = 200.f;
    float maxForceJump = 1000.f;
    float firstScalePlayer = 1.f;  // scene

    void Awake() override;
    void Start() override;
    void Update() override;

    void ReportState(engine::StateFields& out) const override;

  private:
    float DistanceNow() const;
    void ShowAimingIndicator(bool visible);
    void Swing(const engine::Vector3& axis, float degrees);
    void HandleEnd();

  protected:
    void BecomeMainPlayer() override;
    int NameTagChild() const override { return kNameChild; }
};

}  // namespace game
