// The "DASHING" bird: cruises to the right, hops 0.12 s after a press, dashes on a right swipe or
// the J key (0.35 s straight ahead at dash speed with its collider halved), animates its pitch in
// code, and books the race when it reaches End.
#pragma once

#include "engine/core/Math.h"
#include "game/birds/Bird.h"

namespace engine {
class Rigidbody;
class SphereCollider;
class Animator;
class Transform;
struct Collision;
}  // namespace engine

namespace game {

class Swipe;

class Bird1 : public Bird {
  public:
    enum class AnimationBird { Animation1 = 0, Animation2 = 1 };

    static constexpr float kHopDelay = 0.12f;
    static constexpr float kDashTime = 0.35f;
    static constexpr float kCruiseRadius = 0.13f;
    static constexpr float kDashRadius = 0.065f;

    engine::Rigidbody* rigidbody = nullptr;
    engine::Animator* animator = nullptr;
    engine::Transform* myTransform = nullptr;
    Swipe* swipe = nullptr;
    float forceY = 0.f;         // scene
    float velocityX = 0.f;      // scene
    float velocityXDash = 0.f;  // scene
    engine::Vector3 forceToBird{0.f};
    engine::Vector3 velocityHandle{0.f};
    bool isDash = false;
    float timeDash = 0.f;
    float timeRotateBird = 0.f;
    AnimationBird typeAnimation = AnimationBird::Animation1;
    bool isStartAnimation = false;
    float firstRotationX = 0.f;
    bool onceTimeAnimation1 = true;
    bool onceTimeAnimation2 = true;
    float timeHoldMouse = 0.f;
    bool isJump = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void ReportState(engine::StateFields& out) const override;

  private:
    float DistanceNow() const;
    float Pitch() const;
    void SetPitch(float pitch);
    void SetAnimation(int value);
    void HandleEnd();

  protected:
    void BecomeMainPlayer() override;
    // An obstacle ends a dashing bird on its owner's copy only.
    bool DeathSeenByAnyPeer() const override { return false; }
};

}  // namespace game
