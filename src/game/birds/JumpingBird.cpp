/*
 * Steps the timers and flags of a jump, each call adding the caller's frame time. The hold time
 * picks the input type, charging moves `statusJump` from Start through Jump to End, and the height
 * saved at release is where the later stretch begins. FindParts has to run before the rest, since
 * releasing and scaling dereference `myTransform`.
 */
#include "game/birds/JumpingBird.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "game/race/Swipe.h"

namespace game {

const char* JumpingBird::StatusJumpName(StatusJump status) {
    switch (status) {
        case StatusJump::Start:
            return "Start";
        case StatusJump::Jump:
            return "Jump";
        case StatusJump::End:
            return "End";
    }
    return "?";
}

void JumpingBird::FindParts() {
    myTransform = &transform();
    rigidbody = GetComponent<engine::Rigidbody>();
    sphereCollider = GetComponent<engine::SphereCollider>();
    animator = GetComponent<engine::Animator>();
    swipe = GetComponent<Swipe>();
}

int JumpingBird::Animation() const {
    return animator ? animator->GetInteger("animation") : 0;
}

void JumpingBird::SetAnimation(int value) {
    if (animator) animator->SetInteger("animation", value);
}

void JumpingBird::SetScaleY(float y) {
    engine::Vector3 scale = myTransform->localScale();
    handleScale = {scale.x, y, scale.z};
    myTransform->SetLocalScale(handleScale);
}

bool JumpingBird::SwipedLeft() const {
    return swipe && swipe->isEventHandleLeft;
}

bool JumpingBird::SwipedRight() const {
    return swipe && swipe->isEventHandleRight;
}

void JumpingBird::ReadHold(bool held, bool released, float dt) {
    if (held) {
        timeHoldMouse += dt;
        // Past the threshold a sideways swipe leaves `typeInput` as it was, so a hold that began
        // as an aim goes on aiming.
        if (timeHoldMouse < kRotateHold)
            typeInput = TypeInput::Rotate;
        else if (!SwipedLeft() && !SwipedRight())
            typeInput = TypeInput::Jump;
    }
    // Cleared after the hold is counted, so a frame with both flags set still picks an input type.
    if (released) timeHoldMouse = 0.f;
}

float JumpingBird::Charge(float dt) {
    if (onceTimeStartJump) {
        if (statusJump == StatusJump::Start) {
            statusJump = StatusJump::Jump;
            timeJump = 0.f;
        }
        // The request is spent even when `statusJump` is not Start, so one made in another phase
        // is dropped, not queued.
        onceTimeStartJump = false;
    }
    if (statusJump != StatusJump::Jump) return -1.f;
    timeJump += dt;
    // With `timeJump` at 0.95 and a frame of 0.1 the sum is 1.05: the jump releases and this frame
    // returns -1, not a full charge.
    if (timeJump <= kMaxCharge) return engine::Math::Clamp01(timeJump);
    Release();
    return -1.f;
}

void JumpingBird::Release() {
    statusJump = StatusJump::End;
    firstScaleY = myTransform->localScale().y;
}

bool JumpingBird::RestedLongEnough(float dt, float restTime) {
    // Movement or a missing rigidbody restarts the count, so the rest must be unbroken.
    if (!rigidbody || !rigidbody->IsAtRest()) {
        timeReady = 0.f;
        return false;
    }
    if (isReadyJump) return false;
    timeReady += dt;
    // The timer is not reset here, so this stays true on later frames until the caller sets
    // `isReadyJump` or the bird moves.
    return timeReady > restTime;
}

bool JumpingBird::Stretch(float dt, float phase, float stretchTime, float height) {
    if (statusJump != StatusJump::Start || !isAnimationForJumping) return false;
    timeScale += dt;
    if (timeScale > phase) {
        timeScale = 0.f;
        isAnimationForJumping = false;
        return false;
    }
    // Halfway through `stretchTime` a stretch from 0.6 to 1.0 stands at 0.8; after it, the clamp
    // holds `height` until the phase ends.
    float t = engine::Math::Clamp01(timeScale / stretchTime);
    SetScaleY(firstScaleY + (height - firstScaleY) * t);
    return true;
}

void JumpingBird::ReportState(engine::StateFields& out) const {
    Bird::ReportState(out);
    out.Set("statusJump", StatusJumpName(statusJump));
    out.Set("typeInput", typeInput == TypeInput::Rotate ? "Rotate" : "Jump");
    out.Set("isReadyJump", isReadyJump);
    out.Set("timeJump", timeJump);
}

}  // namespace game
