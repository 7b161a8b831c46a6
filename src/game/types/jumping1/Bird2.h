// The "JUMPING 1" bird. It stands on a platform, turns about the vertical axis to aim (a short
// press or a sideways swipe held down, or A / D) and charges a jump by holding (the pointer past
// 0.2 s, or H): up to one second of charge gives a stronger forward and upward push and a flatter
// squash. The push waits until the bird has been at rest (animation 1); in the air it stretches
// back to its height, and on landing it is ready again. While it turns, the race camera rides
// along as its child so the view turns with the aim.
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

class CameraFollow;
class Swipe;

class Bird2 : public JumpingBird {
  public:
    static constexpr float kNormalHeight = 3.f;   // the bird's y scale when not squashed
    static constexpr float kRestTime = 0.02f;     // at rest this long: ready again
    static constexpr float kStretchTime = 0.4f;   // back to full height after the push
    static constexpr float kStretchPhase = 0.5f;  // the in-air phase after a push
    static constexpr int kReadyIndicatorChild = 4;
    static constexpr int kNameChild = 6;
    static constexpr int kSpectatingAnchorChild = 7;

    engine::Ref<CameraFollow> mainCamera;  // scene
    engine::Vector3 handleRotation{0.f};
    engine::Vector3 handleForceX{0.f};
    engine::Vector3 handleForceY{0.f};
    float forceX = 400.f;
    float forceY = 400.f;
    float minForceX = 150.f;
    float maxForceX = 600.f;
    float minForceY = 300.f;
    float maxForceY = 800.f;
    float speedRotate = 5.f;  // degrees per second

    void Awake() override;
    void Start() override;
    void Update() override;

    // Offline the camera lets go of the bird as it falls.
    void SetEndGame() override;

    void ReportState(engine::StateFields& out) const override;

  private:
    float DistanceNow() const;
    void ShowReadyIndicator(bool visible);
    bool ReadyIndicatorShown() const;
    void Turn(float degrees);
    void HandleEnd();

  protected:
    void BecomeMainPlayer() override;
    int NameTagChild() const override { return kNameChild; }
};

}  // namespace game
