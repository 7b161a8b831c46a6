// What the two jumping birds ("JUMPING 1" and "JUMPING 2") share: the charge-and-rest cycle. A
// hold first aims (turns or swings the pointer) and, past kRotateHold unless it was a sideways
// swipe, charges; the charge grows for up to kMaxCharge seconds and goes by itself past that; after
// the push the bird stretches back to its height; once it has rested long enough it is ready
// again. Each bird keeps what its push and its aim do, and its own timings.
#pragma once

#include "game/birds/Bird.h"

namespace engine {
class Animator;
class Rigidbody;
class SphereCollider;
class Transform;
}  // namespace engine

namespace game {

class Swipe;

class JumpingBird : public Bird {
  public:
    enum class StatusJump { Start = 0, Jump = 1, End = 2 };
    enum class TypeInput { Rotate = 0, Jump = 1 };

    static constexpr float kRotateHold = 0.2f;  // a hold shorter than this only aims
    static constexpr float kMaxCharge = 1.f;    // a charge releases itself past this
    static constexpr float kRadius = 0.13f;     // collider radius when not squashed

    engine::Transform* myTransform = nullptr;
    engine::Rigidbody* rigidbody = nullptr;
    engine::SphereCollider* sphereCollider = nullptr;
    engine::Animator* animator = nullptr;
    Swipe* swipe = nullptr;
    engine::Vector3 handleScale{0.f};
    StatusJump statusJump = StatusJump::Start;
    float timeJump = 0.f;
    float timeScale = 0.f;
    bool isAnimationForJumping = false;
    float firstScaleY = 0.f;
    bool onceTimeAnimation1 = true;
    bool onceTimeAnimation2 = true;
    bool onceTimeAnimation3 = true;
    float timeReady = 0.f;
    bool isReadyJump = false;
    TypeInput typeInput = TypeInput::Rotate;
    float timeHoldMouse = 0.f;
    bool onceTimeStartJump = false;

    JumpingBird() { statusPlayer = StatusPlayer::Playing; }

    static const char* StatusJumpName(StatusJump status);
    void ReportState(engine::StateFields& out) const override;

  protected:
    // Picks up the components both birds carry.
    void FindParts();
    int Animation() const;
    void SetAnimation(int value);
    void SetScaleY(float y);
    bool SwipedLeft() const;
    bool SwipedRight() const;

    // The pointer of this frame: a hold aims first, then charges unless it was a sideways swipe.
    void ReadHold(bool held, bool released, float dt);
    // One frame of charging (H or a charging hold). The charge fraction 0..1 while it grows, or
    // a negative value when it is not charging; held past kMaxCharge the jump goes on its own
    // with the forces of its last charging frame.
    float Charge(float dt);
    // The charge ends: the push follows once the bird is at rest.
    void Release();
    // True on the frame the bird has lain still longer than `restTime` while not ready.
    bool RestedLongEnough(float dt, float restTime);
    // The stretch back to `height` after a push: true during its first `phase` seconds, in which
    // the height eases back over `stretchTime`.
    bool Stretch(float dt, float phase, float stretchTime, float height);
};

}  // namespace game
