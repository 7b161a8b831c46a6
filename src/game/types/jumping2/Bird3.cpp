/*
 * Runs one bird's aim, charge and jump cycle each frame, for the peer that controls it. Update
 * reads the hold, swings the pointer, readies the bird once it has rested, turns a charge into
 * forceJump and then pushes along the pointer. The flags onceTimeAnimation1 and onceTimeAnimation2
 * flip in turn at rest and at the push, so each landing and each jump switches the animation once.
 * Reaching the End status leads to a single HandleEnd.
 */
#include "game/types/jumping2/Bird3.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "game/birds/OfflineResult.h"
#include "game/menu/SoundManager.h"
#include "game/race/CameraFollow.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/race/RaceFormats.h"
#include "game/race/Swipe.h"
#include "game/track/WaterMovement.h"

namespace game {

namespace {

GameManagerGameplay1* Race() {
    return GameManagerGameplay1::Instance.Get();
}

}  // namespace

void Bird3::Awake() {
    // Offline the scene links the bird to the race manager and the camera.
    SetUpNetwork();
}

// Makes this bird the one the race and the camera follow. Without a race manager it changes
// nothing.
void Bird3::BecomeMainPlayer() {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (!race) return;
    race->mainPlayerBird3 = this;
    if (CameraFollow* camera = race->cameraFollow.Get()) camera->target = &transform();
}

void Bird3::Start() {
    FindParts();
    onceTimeStartJump = true;
    distance = DistanceNow();
}

// Height above the race's start, so a start at y 0.4 and a bird at 12.4 give 12, and a bird below
// the start gives a negative value. Without a race it is the plain y.
float Bird3::DistanceNow() const {
    GameManagerGameplay1* race = Race();
    return transform().position().y - (race ? race->startPosition.y : 0.f);
}

// Finds the indicator by child index, so it depends on the order in which the bird's children are
// created.
void Bird3::ShowAimingIndicator(bool visible) {
    if (engine::Transform* indicator = myTransform->GetChild(kAimingIndicatorChild))
        indicator->gameObject().SetActive(visible);
}

// Turning about the pivot both moves and tilts the pointer, and the push later follows its up
// direction.
void Bird3::Swing(const engine::Vector3& axis, float degrees) {
    engine::Transform* pointer = direction.Get();
    engine::Transform* pivot = pointToAround.Get();
    if (pointer && pivot) pointer->RotateAround(pivot->position(), axis, degrees);
}

void Bird3::Update() {
    if (!myTransform) return;
    GameManagerGameplay1* race = Race();
    float dt = engine::Time::deltaTime();

    // Copies of other players' birds measure their height here only while distanceFromOwner is
    // unset, and the value stays fixed once the bird has ended.
    if (netView && !isMainPlayer && statusPlayer != StatusPlayer::End && !distanceFromOwner)
        distance = DistanceNow();

    // Offline there is no view, so the bird is always controlled here. Online it must be this
    // peer's own bird and the race must be running.
    bool owned =
        netView == nullptr ||
        (isMainPlayer && race && race->statusGame == GameManagerGameplay1::StatusGame::Playing);
    if (owned && statusPlayer == StatusPlayer::Playing) {
        using engine::KeyCode;
        using engine::Input::GetKey;
        using engine::Input::GetKeyUp;
        distance = DistanceNow();

        // A hold swings for its first 0.2 s; after that it charges unless it was a sideways swipe.
        bool held = engine::Input::GetMouseButton(0);
        bool released = engine::Input::GetMouseButtonUp(0);
        bool swipedLeft = SwipedLeft();
        bool swipedRight = SwipedRight();
        ReadHold(held, released, dt);

        bool rotating = typeInput == TypeInput::Rotate;
        // Scaling by frame time keeps the swing independent of frame rate: 60 degrees per second
        // over 0.02 s is 1.2 degrees.
        float swing = speedRotateAround * dt;
        if (GetKey(KeyCode::A) || (held && rotating && swipedLeft)) Swing({0.f, 0.f, -1.f}, swing);
        if (GetKey(KeyCode::D) || (held && rotating && swipedRight)) Swing({0.f, 0.f, 1.f}, swing);

        if (RestedLongEnough(dt, kRestTime)) {
            if (onceTimeAnimation1) {
                SetAnimation(1);
                onceTimeAnimation1 = false;
                onceTimeAnimation2 = true;
                ShowAimingIndicator(true);
                if (engine::Transform* indicator = myTransform->GetChild(kAimingIndicatorChild)) {
                    // A swing changes both position and rotation, so both are reset for the next
                    // aim to start upright.
                    indicator->SetLocalPosition(kIndicatorRestPosition);
                    indicator->SetRotation(engine::Math::Identity());
                }
            }
            timeHoldMouse = 0.f;
            isReadyJump = true;
            onceTimeStartJump = true;
        }

        bool jumping = typeInput == TypeInput::Jump;
        if (GetKey(KeyCode::H) || (held && jumping && isReadyJump)) {
            float t = Charge(dt);
            // A negative result means there is no charge to apply, so force, height and radius
            // stay as they are.
            if (t >= 0.f) {
                // With a range of 200 to 1000, t = 0.5 gives 600. The same t takes a y scale of 3
                // down to 1.875 and the radius down by 0.045.
                forceJump = minForceJump + t * (maxForceJump - minForceJump);
                SetScaleY(firstScalePlayer + t * (kSquashedHeight - firstScalePlayer));
                if (sphereCollider) sphereCollider->radius = kRadius - 0.09f * t;
            }
        }

        // Letting go counts only for a rested bird still in animation 1, so a release in mid-air
        // does nothing.
        if ((GetKeyUp(KeyCode::H) || (released && jumping)) && isReadyJump && Animation() == 1)
            Release();

        if (statusJump == StatusJump::End && Animation() == 1) {
            if (race && race->waterMovement && !race->waterMovement->isStart)
                race->waterMovement->isStart = true;
            if (rigidbody && direction)
                rigidbody->AddForce(forceJump * direction->up(), engine::ForceMode::Force);
            // Leaving End keeps the push from repeating next frame, and clearing isReadyJump below
            // demands a new rest before another charge.
            statusJump = StatusJump::Start;
            isAnimationForJumping = true;
            isReadyJump = false;
            // Undoes the shrinking done while charging.
            if (sphereCollider) sphereCollider->radius = kRadius;
            if (onceTimeAnimation2) {
                SetAnimation(14);
                onceTimeAnimation1 = true;
                onceTimeAnimation2 = false;
            }
            ShowAimingIndicator(false);
            if (isMainPlayer)
                if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlaySoundDash();
        }

        Stretch(dt, kStretchPhase, kStretchTime, firstScalePlayer);
    }

    // Kept outside the block above so that birds controlled by other peers, and birds whose race
    // has stopped, are finished too.
    if (statusPlayer == StatusPlayer::End && onceTimeAnimation3) HandleEnd();
}

void Bird3::HandleEnd() {
    // The race's coins, best and finished-race count are one booking.
    PlayerProfile::Transaction booking;
    // The bird may end while squashed by a charge, so its uniform scale is restored.
    myTransform->SetLocalScale(engine::Vector3(firstScalePlayer));
    Tumble(*myTransform, rigidbody, sphereCollider, kRadius);
    SetAnimation(9);
    ShowAimingIndicator(false);
    // Clearing the flag stops Update from coming back here and paying the coins again.
    onceTimeAnimation3 = false;
    PayCoins(CoinAward(distance, 5.f));
    EndDistanceRace(*this, Race(), ProfileKeys::BestDistanceGameplay3);
}

// Adds the force and push direction to the base state, leaving out the aim when there is no
// pointer.
void Bird3::ReportState(engine::StateFields& out) const {
    JumpingBird::ReportState(out);
    out.Set("forceJump", forceJump);
    if (direction) out.Set("aim", direction->up());
}

}  // namespace game
