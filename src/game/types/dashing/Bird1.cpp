/*
 * Drives the dashing bird from its first press to the booking of its race. Each frame Update turns
 * input into hop and dash state, writes the velocity and collider radius from that state, then
 * eases the pitch. Hop and dash share one animation clock, so whichever starts last takes over the
 * pitch. Start must have cached the transform before Update does anything, and once the status is
 * End, HandleEnd runs a single time.
 */
#include "game/types/dashing/Bird1.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/ui/Text.h"
#include "game/birds/OfflineResult.h"
#include "game/menu/SoundManager.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/CameraFollow.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/race/RaceFormats.h"
#include "game/race/Swipe.h"

namespace game {

namespace {
GameManagerGameplay1* Race() {
    return GameManagerGameplay1::Instance.Get();
}

void PlayDash() {
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlaySoundDash();
}
}  // namespace

void Bird1::Awake() {
    // Offline the scene links the bird to the race manager and the camera.
    SetUpNetwork();
}

// Uses transform() and not myTransform, which is null until Start has run.
void Bird1::BecomeMainPlayer() {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (!race) return;
    race->mainPlayerBird1 = this;
    if (CameraFollow* camera = race->cameraFollow.Get()) camera->target = &transform();
}

void Bird1::Start() {
    rigidbody = GetComponent<engine::Rigidbody>();
    animator = GetComponent<engine::Animator>();
    myTransform = &transform();
    swipe = GetComponent<Swipe>();
    distance = DistanceNow();
}

// Measured along x from the race's start position, or from x = 0 without a race. With the start at
// 2, a bird at 12 has flown 10.
float Bird1::DistanceNow() const {
    GameManagerGameplay1* race = Race();
    return transform().position().x - (race ? race->startPosition.x : 0.f);
}

float Bird1::Pitch() const {
    return myTransform->eulerAngles().x;
}

// Writes all three angles, so yaw is held at 90 and roll at 0 whatever turned the bird before.
void Bird1::SetPitch(float pitch) {
    myTransform->SetEulerAngles({pitch, 90.f, 0.f});
}

void Bird1::SetAnimation(int value) {
    if (animator) animator->SetInteger("animation", value);
}

void Bird1::Update() {
    GameManagerGameplay1* race = Race();
    if (!race || !myTransform) return;
    float dt = engine::Time::deltaTime();

    // Without a netView input is always read. Online only the main player's bird reads it, and
    // only while the race is Playing, so remote copies ignore local presses.
    bool inputAllowed =
        netView == nullptr ||
        (isMainPlayer && race->statusGame == GameManagerGameplay1::StatusGame::Playing);
    if (inputAllowed) {
        bool press =
            engine::Input::GetKeyDown(engine::KeyCode::H) || engine::Input::GetMouseButtonDown(0);
        // Offline this press also starts the race; online the race is already Playing when this is
        // reached. The same press goes on to arm the first hop below, because the status changes
        // before it is tested.
        if (press && statusPlayer == StatusPlayer::Ready) {
            statusPlayer = StatusPlayer::Playing;
            race->statusGame = GameManagerGameplay1::StatusGame::Playing;
        }
        if (statusPlayer == StatusPlayer::Playing) {
            distance = DistanceNow();
            if (onceTimeAnimation1) {
                SetAnimation(14);
                onceTimeAnimation1 = false;
            }

            // Hop: fires 0.12 s after the press, held or not; a swipe recognised first cancels it.
            if (press) {
                // Another press during the wait starts the delay again from zero.
                isJump = true;
                timeHoldMouse = 0.f;
            }
            if (isJump) {
                // The frame of the press counts too: with 0.05 s frames the hop fires on the third
                // one, at 0.15 s.
                timeHoldMouse += dt;
                if (timeHoldMouse >= kHopDelay) {
                    if (rigidbody) {
                        // Clearing the fall speed first gives each hop the same push from rest.
                        // The lost horizontal speed is written back further down in the same
                        // frame.
                        rigidbody->velocity = engine::Vector3(0.f);
                        forceToBird = {0.f, forceY, 0.f};
                        rigidbody->AddForce(forceToBird, engine::ForceMode::Force);
                    }
                    // A hop cuts short a dash in progress.
                    isDash = false;
                    timeRotateBird = 0.f;
                    typeAnimation = AnimationBird::Animation1;
                    isStartAnimation = true;
                    timeDash = 0.f;
                    firstRotationX = Pitch();
                    if (isMainPlayer) PlayDash();
                    isJump = false;
                } else if (swipe && swipe->isEventHandle) {
                    // Clearing isJump here lets the swipeDash test below pass in this same frame.
                    // The swipe stays marked as unhandled so that the dash can still consume it.
                    isJump = false;
                    timeHoldMouse = 0.f;
                    if (isMainPlayer) PlayDash();
                }
            }

            bool swipeDash = swipe && swipe->SwipeRight() && swipe->isEventHandle && !isJump;
            // The key skips the isJump test that a swipe must pass, so a hop still waiting can
            // fire later and end this dash.
            if (engine::Input::GetKeyDown(engine::KeyCode::J) || swipeDash) {
                isDash = true;
                timeRotateBird = 0.f;
                typeAnimation = AnimationBird::Animation2;
                isStartAnimation = true;
                timeDash = 0.f;
                // The pitch eases from wherever it is now, so a dash begun in mid-turn does not
                // snap.
                firstRotationX = Pitch();
                // Uses up the swipe, or it could start the dash again on the next frame.
                if (swipe) swipe->isEventHandle = false;
            }

            // The velocity is written every frame: gravity acts on the vertical part only while
            // cruising, and not at all during a dash.
            auto* collider = GetComponent<engine::SphereCollider>();
            bool dashing = false;
            if (isDash) {
                timeDash += dt;
                // The frame that passes the limit already cruises: with 0.1 s frames the bird
                // dashes at 0.1, 0.2 and 0.3 s and cruises at 0.4 s.
                if (timeDash > kDashTime) {
                    timeDash = 0.f;
                    isDash = false;
                } else {
                    dashing = true;
                }
            }
            if (rigidbody) {
                if (dashing) {
                    velocityHandle = {velocityXDash, 0.f, 0.f};
                    rigidbody->velocity = velocityHandle;
                    if (collider) collider->radius = kDashRadius;
                } else {
                    velocityHandle = {velocityX, rigidbody->velocity.y, rigidbody->velocity.z};
                    rigidbody->velocity = velocityHandle;
                    // Set on every cruising frame, so a dash ended early by a hop needs no
                    // clean-up of its own.
                    if (collider) collider->radius = kCruiseRadius;
                }
            }

            if (typeAnimation == AnimationBird::Animation1 && isStartAnimation) {
                timeRotateBird += dt;
                if (timeRotateBird <= 0.2f) {
                    float t = engine::Math::Clamp01(timeRotateBird / 0.2f);
                    // Levels the bird over 0.2 s: from a pitch of 40, 0.05 s gives 30.
                    SetPitch(firstRotationX + t * (0.f - firstRotationX));
                } else {
                    timeRotateBird = 0.f;
                    isStartAnimation = false;
                }
            }
            if (typeAnimation == AnimationBird::Animation2 && isStartAnimation) {
                timeRotateBird += dt;
                if (timeRotateBird <= 0.2f) {
                    float t = engine::Math::Clamp01(timeRotateBird / 0.2f);
                    // A dash dips to 60 degrees in 0.2 s and levels out in the next 0.2 s; from
                    // level flight the pitch is 30 at 0.1 s and 30 again at 0.3 s.
                    SetPitch(firstRotationX + t * (60.f - firstRotationX));
                } else if (timeRotateBird <= 0.4f) {
                    float t = engine::Math::Clamp01((timeRotateBird - 0.2f) / 0.2f);
                    SetPitch(60.f + t * (0.f - 60.f));
                } else {
                    timeRotateBird = 0.f;
                    isStartAnimation = false;
                }
            }
        }
    } else if (netView && !isMainPlayer && statusPlayer != StatusPlayer::End &&
               !distanceFromOwner) {
        // A remote copy measures its own position; once distanceFromOwner is set, distance is left
        // alone here.
        distance = DistanceNow();
    }

    // Kept outside the input branch so that a bird also ends when input is not allowed, as on a
    // remote copy.
    if (statusPlayer == StatusPlayer::End && onceTimeAnimation2) HandleEnd();
}

// Clearing onceTimeAnimation2 keeps Update from calling this again. The booking lives until the
// method returns, so the coins and the race result both fall inside it.
void Bird1::HandleEnd() {
    // The race's coins, best and finished-race count are one booking.
    PlayerProfile::Transaction booking;
    // A bird that ends in mid-dash still has the small collider, since Update restores it only
    // while Playing; hence the cruise radius is handed over.
    Tumble(*myTransform, rigidbody, GetComponent<engine::SphereCollider>(), kCruiseRadius);
    SetAnimation(9);
    onceTimeAnimation2 = false;
    PayCoins(CoinAward(distance, 10.f));
    EndDistanceRace(*this, Race(), ProfileKeys::BestDistanceGameplay1);
}

void Bird1::ReportState(engine::StateFields& out) const {
    Bird::ReportState(out);
    out.Set("isDash", isDash);
    out.Set("isJump", isJump);
    out.Set("timeDash", timeDash);
    // The velocity Update last wrote, not the rigidbody's current one.
    out.Set("velocity", velocityHandle);
}

}  // namespace game
