/*
 * Turns pointer and key input into aiming and charged jumps, and closes the race for the bird.
 * Each frame of Update first refreshes the distance, then, for a bird this peer controls, turns
 * it, charges, releases, pushes it off and follows it through stretch and rest. The steps are tied
 * together by typeInput, statusJump, the animation number and the once-only flags, so their order
 * matters. Once the status is End, HandleEnd takes over and runs a single time.
 */
#include "game/types/jumping1/Bird2.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "game/birds/OfflineResult.h"
#include "game/menu/SoundManager.h"
#include "game/race/CameraFollow.h"
#include "game/race/RaceFormats.h"
#include "game/race/Swipe.h"
#include "game/types/jumping1/GameManagerGameplay2.h"

namespace game {

namespace {

GameManagerGameplay2* Race() {
    return GameManagerGameplay2::Instance.Get();
}

}  // namespace

void Bird2::Awake() {
    // Offline the scene links the bird to the race manager and the camera.
    SetUpNetwork();
}

// Links the three objects to each other: the race gets its main bird, the bird gets the race's
// camera and the camera gets its target. Without a race manager nothing changes.
void Bird2::BecomeMainPlayer() {
    GameManagerGameplay2* race = GameManagerGameplay2::Instance.Get();
    if (!race) return;
    race->mainPlayer = this;
    mainCamera = race->cameraFollow;
    if (CameraFollow* camera = race->cameraFollow.Get()) camera->target = &transform();
}

void Bird2::Start() {
    FindParts();
    isReadyJump = true;
    onceTimeStartJump = true;
    distance = DistanceNow();
}

// Only progress along x counts, so a jump aimed off the course line gains less than its length.
// Without a race manager the start is taken as x = 0.
float Bird2::DistanceNow() const {
    GameManagerGameplay2* race = Race();
    return transform().position().x - (race ? race->startPosition.x : 0.f);
}

void Bird2::ShowReadyIndicator(bool visible) {
    if (engine::Transform* indicator = myTransform->GetChild(kReadyIndicatorChild))
        indicator->gameObject().SetActive(visible);
}

// The indicator doubles as state: Update shows it after a rest and hides it at the push, and
// holding A, D or H has an effect only while it is visible. A missing child counts as hidden.
bool Bird2::ReadyIndicatorShown() const {
    engine::Transform* indicator = myTransform->GetChild(kReadyIndicatorChild);
    return indicator && indicator->gameObject().activeSelf();
}

void Bird2::Turn(float degrees) {
    // Only the yaw is kept; pitch and roll are set to zero, so aiming also stands the bird
    // upright. At 45 degrees a second, a 0.02 s frame turns it by 0.9 degrees.
    float yaw = myTransform->eulerAngles().y + degrees;
    handleRotation = {0.f, yaw, 0.f};
    myTransform->SetEulerAngles(handleRotation);
    // The camera turned with the bird (it is its child while aiming); follow from where it is now.
    if (CameraFollow* camera = mainCamera.Get())
        camera->cameraOffset = camera->transform().position() - myTransform->position();
}

void Bird2::Update() {
    if (!myTransform) return;
    GameManagerGameplay2* race = Race();
    float dt = engine::Time::deltaTime();

    // Another player's bird gets its distance from its position here, unless the owner supplies
    // it. After End the value is left alone, so tumbling cannot alter the result.
    if (netView && !isMainPlayer && statusPlayer != StatusPlayer::End && !distanceFromOwner)
        distance = DistanceNow();

    // Without a network view the bird always takes input; online it must be the main player's and
    // the race must be in Playing.
    bool owned =
        netView == nullptr ||
        (isMainPlayer && race && race->statusGame == GameManagerGameplay2::StatusGame::Playing);
    if (owned && statusPlayer == StatusPlayer::Playing) {
        using engine::KeyCode;
        using engine::Input::GetKey;
        using engine::Input::GetKeyDown;
        using engine::Input::GetKeyUp;
        distance = DistanceNow();

        // A hold turns for its first 0.2 s; after that it charges unless it was a sideways swipe.
        bool held = engine::Input::GetMouseButton(0);
        bool pressed = engine::Input::GetMouseButtonDown(0);
        bool released = engine::Input::GetMouseButtonUp(0);
        bool swipedLeft = SwipedLeft();
        bool swipedRight = SwipedRight();
        ReadHold(held, released, dt);

        bool keysAllowed = ReadyIndicatorShown() && isReadyJump;
        bool rotating = typeInput == TypeInput::Rotate;
        CameraFollow* camera = mainCamera.Get();
        if ((keysAllowed && GetKeyDown(KeyCode::A)) || GetKeyDown(KeyCode::D) ||
            (pressed && rotating)) {
            if (camera) camera->transform().SetParent(myTransform);
        }
        if ((keysAllowed && GetKeyUp(KeyCode::A)) || GetKeyUp(KeyCode::D) ||
            (released && rotating)) {
            if (camera) camera->transform().SetParent(nullptr);
            // Starts the next press from zero, so it gets its full turning time before it can
            // charge.
            timeHoldMouse = 0.f;
        }
        if ((keysAllowed && GetKey(KeyCode::A)) || (held && rotating && swipedLeft))
            Turn(-dt * speedRotate);
        if ((keysAllowed && GetKey(KeyCode::D)) || (held && rotating && swipedRight))
            Turn(dt * speedRotate);

        bool jumping = typeInput == TypeInput::Jump;
        if ((keysAllowed && GetKey(KeyCode::H)) || (held && jumping)) {
            // A negative result leaves force and shape as they are. At t = 0.5 the forces are 150
            // + 0.5 * 450 = 375 forward and 300 + 0.5 * 500 = 550 up, and the height is 3 - 1.125
            // = 1.875.
            float t = Charge(dt);
            if (t >= 0.f) {
                forceX = minForceX + t * (maxForceX - minForceX);
                forceY = minForceY + t * (maxForceY - minForceY);
                SetScaleY(kNormalHeight - 2.25f * t);
                if (sphereCollider) sphereCollider->radius = kRadius - 0.09f * t;
            }
        }

        // Only a bird at rest (animation 1) lets go; a release in the air is ignored.
        if (((keysAllowed && GetKeyUp(KeyCode::H)) || (released && jumping)) && Animation() == 1) {
            Release();
            timeHoldMouse = 0.f;
            onceTimeStartJump = false;
        }

        if (statusJump == StatusJump::End && Animation() == 1) {
            // Despite their names these hold directions, not forces: the bird's own forward and up
            // at the moment of the push, so the jump goes where it was aimed.
            handleForceX = myTransform->forward();
            handleForceY = myTransform->up();
            if (rigidbody) {
                rigidbody->AddForce(forceX * handleForceX, engine::ForceMode::Force);
                rigidbody->AddForce(forceY * handleForceY, engine::ForceMode::Force);
            }
            // Leaving End at once keeps the push to one frame; otherwise the forces would be added
            // again while the bird still shows animation 1.
            statusJump = StatusJump::Start;
            timeScale = 0.f;
            isAnimationForJumping = true;
            // The collider gets its full radius back straight away, while the squashed height
            // returns gradually through Stretch.
            if (sphereCollider) sphereCollider->radius = kRadius;
            onceTimeStartJump = false;
            ShowReadyIndicator(false);
            if (isMainPlayer)
                if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlaySoundDash();
        }

        if (Stretch(dt, kStretchPhase, kStretchTime, kNormalHeight)) {
            // The two flags hand over to each other, so animation 14 is set once per flight and
            // animation 1 once per landing, however many frames each phase lasts.
            if (onceTimeAnimation1) {
                SetAnimation(14);
                onceTimeAnimation1 = false;
                onceTimeAnimation2 = true;
            }
            isReadyJump = false;
            onceTimeStartJump = false;
        }

        if (RestedLongEnough(dt, kRestTime)) {
            if (onceTimeAnimation2) {
                // Both the release and the push wait for animation 1, so this is what makes the
                // next jump possible.
                SetAnimation(1);
                onceTimeAnimation1 = true;
                onceTimeAnimation2 = false;
            }
            isReadyJump = true;
            onceTimeStartJump = true;
            timeHoldMouse = 0.f;
            ShowReadyIndicator(true);
        }
    }

    // Outside the input block, so birds controlled by other peers go through their end here too.
    // HandleEnd clears the flag, which keeps the payment and the booking from repeating each
    // frame.
    if (statusPlayer == StatusPlayer::End && onceTimeAnimation3) HandleEnd();
}

void Bird2::HandleEnd() {
    // The race's coins, best and finished-race count are one booking.
    PlayerProfile::Transaction booking;
    // Undoes a squash left by an unfinished charge before the bird starts to tumble.
    myTransform->SetLocalScale(engine::Vector3(kNormalHeight));
    Tumble(*myTransform, rigidbody, sphereCollider, kRadius);
    SetAnimation(9);
    ShowReadyIndicator(false);
    typeInput = TypeInput::Rotate;
    onceTimeAnimation3 = false;
    PayCoins(CoinAward(distance, 10.f));
    EndDistanceRace(*this, Race(), ProfileKeys::BestDistanceGameplay2);
}

void Bird2::SetEndGame() {
    Bird::SetEndGame();
    GameManagerGameplay2* race = Race();
    if (!race) return;
    CameraFollow* camera = race->cameraFollow.Get();
    if (race->statusNetwork == GameManagerGameplay2::StatusNetwork::Offline && camera) {
        camera->target = nullptr;
        // After a charged jump the camera still rides on the bird, which now tumbles freely:
        // leave the view where it is, as the water and the online end do.
        if (camera->transform().parent()) camera->transform().SetParent(nullptr);
    }
}

void Bird2::ReportState(engine::StateFields& out) const {
    JumpingBird::ReportState(out);
    out.Set("forceX", forceX);
    out.Set("forceY", forceY);
    out.Set("yaw", myTransform ? myTransform->eulerAngles().y : 0.f);
}

}  // namespace game
