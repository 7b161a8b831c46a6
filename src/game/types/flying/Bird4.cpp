#include "game/types/flying/Bird4.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/app/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/birds/BirdLimits.h"
#include "game/birds/OfflineResult.h"
#include "game/menu/SoundManager.h"
#include "game/online/RefusedClaims.h"
#include "game/race/CameraFollow.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/race/RaceFormats.h"
#include "game/track/ObjectRotation.h"
#include "game/track/WaterMovement.h"
#include "game/types/flying/SpawnFood.h"
#include "net/NetworkView.h"

namespace game {

namespace {

GameManagerGameplay1* Race() {
    return GameManagerGameplay1::Instance.Get();
}

// False also when there is no race manager, so callers that need "offline" must check for the race
// as well, as HandleEnd does.
bool IsOnline(const GameManagerGameplay1* race) {
    return race && race->statusNetwork == GameManagerGameplay1::StatusNetwork::Online;
}

}  // namespace

void Bird4::Awake() {
    // Offline the scene links the bird to the race manager and the camera.
    SetUpNetwork();
    // The sender is checked here and the bird's id in SyncHP; a health value has to pass both
    // before it is applied.
    if (netView)
        netView->RegisterRpcFrom<int32_t, float>("SyncHP",
                                                 [this](int32_t sender, int32_t id, float value) {
                                                     if (FromOwner(sender, "SyncHP"))
                                                         SyncHP(id, value);
                                                 });
}

// The rate is continuous at the one-minute mark and has no upper limit: 1 at 60 s, 2 at 80 s, 4 at
// 100 s, 8 at 120 s.
float Bird4::HungerPerSecond(float timeSurvival, bool online) {
    if (!online || timeSurvival <= kHungerSteadySeconds) return 1.f;
    return std::exp2((timeSurvival - kHungerSteadySeconds) / kHungerDoublingSeconds);
}

void Bird4::BecomeMainPlayer() {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (!race) return;
    if (gameType == GameType::Flying1)
        race->mainPlayerBird4 = this;
    else
        race->mainPlayerBird5 = this;
    if (CameraFollow* camera = race->cameraFollow.Get()) camera->target = &transform();
}

// Update and FixedUpdate do nothing until myTransform is set here.
void Bird4::Start() {
    rigidbody = GetComponent<engine::Rigidbody>();
    animator = GetComponent<engine::Animator>();
    myTransform = &transform();
    distance = DistanceNow();
    // Online the bird hangs where it was placed until the race starts, instead of dropping into
    // the water while the room fills.
    if (netView && isMainPlayer && rigidbody && statusPlayer == StatusPlayer::Ready)
        rigidbody->isKinematic = true;
}

// Height above the race's start, negative below it: a start at y 2 and a bird at y 12 give 10.
// Without a race manager it is the plain world height.
float Bird4::DistanceNow() const {
    GameManagerGameplay1* race = Race();
    return transform().position().y - (race ? race->startPosition.y : 0.f);
}

void Bird4::SetAnimation(int value) {
    if (animator) animator->SetInteger("animation", value);
}

void Bird4::DrawHealthBar() {
    // The clamp matters because food can lift hp above maxHp for a moment: 110 of 100 still draws
    // 770 wide, and 50 draws 385.
    vectorBarHandle = {engine::Math::Clamp01(hp / maxHp) * kBarWidth, 40.f};
    if (!heathBar) return;
    if (auto* rect = heathBar->GetComponent<engine::RectTransform>())
        rect->SetSizeDelta(vectorBarHandle);
}

bool Bird4::TakesTheControls() {
    using engine::KeyCode;
    using engine::Input::GetKey;
    return engine::Input::GetMouseButton(0) || GetKey(KeyCode::A) || GetKey(KeyCode::D);
}

void Bird4::StartWater() {
    GameManagerGameplay1* race = Race();
    // Called on every frame that a half is held, so the isStart test makes all calls after the
    // first do nothing.
    if (race && race->waterMovement && !race->waterMovement->isStart)
        race->waterMovement->isStart = true;
}

void Bird4::Update() {
    if (!myTransform) return;
    GameManagerGameplay1* race = Race();
    float dt = engine::Time::deltaTime();

    if (gameType == GameType::Flying2 && netView && !isMainPlayer &&
        statusPlayer != StatusPlayer::End && !distanceFromOwner)
        distance = DistanceNow();

    bool owned =
        netView == nullptr ||
        (isMainPlayer && race && race->statusGame == GameManagerGameplay1::StatusGame::Playing);
    if (owned) {
        // No press is needed: the bird plays as soon as its input is open.
        if (statusPlayer == StatusPlayer::Ready) {
            statusPlayer = StatusPlayer::Playing;
            if (netView && rigidbody && gameType != GameType::Flying1)
                rigidbody->isKinematic = false;
        }
        // A "FLYING 1" room drops each bird at a random spot, often over open water: it hovers
        // there until its player first takes the controls, so nobody drowns before they can act.
        if (netView && rigidbody && rigidbody->isKinematic && TakesTheControls() &&
            statusPlayer == StatusPlayer::Playing)
            rigidbody->isKinematic = false;
        if (statusPlayer != StatusPlayer::End) {
            if (gameType == GameType::Flying2) distance = DistanceNow();
            if (gameType == GameType::Flying1) {
                timeSurvival += dt;
                hp -= dt * HungerPerSecond(timeSurvival, IsOnline(race));
                if (IsOnline(race)) SyncHP_RPC(hp);
                DrawHealthBar();
                if (hp >= maxHp) hp = maxHp;
                if (hp <= 0.f) {
                    if (IsOnline(race))
                        SetDeathPlayer_RPC();
                    else
                        statusPlayer = StatusPlayer::End;
                }
            }

            // A release exactly on the centre line belongs to neither half and clears nothing.
            int half = engine::Screen::width() / 2;
            float x = engine::Input::mousePosition().x;
            bool held = engine::Input::GetMouseButton(0);
            bool released = engine::Input::GetMouseButtonUp(0);
            if (held && x < half) {
                isFlyingLeft = true;
                isFlyingRight = false;
                StartWater();
            }
            if (released && x < half) isFlyingLeft = false;
            if (held && x > half) {
                isFlyingLeft = false;
                isFlyingRight = true;
                StartWater();
            }
            if (released && x > half) isFlyingRight = false;
            // The A and D keys (a pad's stick among them) are a finger held on the left or the
            // right half; with both down, the one pressed last counts, as a finger slid across.
            using engine::KeyCode;
            using engine::Input::GetKey;
            using engine::Input::GetKeyDown;
            using engine::Input::GetKeyUp;
            if (GetKeyDown(KeyCode::A)) rightKeyLast = false;
            if (GetKeyDown(KeyCode::D)) rightKeyLast = true;
            bool keyRight = GetKey(KeyCode::D) && (!GetKey(KeyCode::A) || rightKeyLast);
            bool keyLeft = GetKey(KeyCode::A) && !keyRight;
            if (keyLeft || keyRight) {
                isFlyingLeft = keyLeft;
                isFlyingRight = keyRight;
                StartWater();
            }
            if (GetKeyUp(KeyCode::A)) isFlyingLeft = false;
            if (GetKeyUp(KeyCode::D)) isFlyingRight = false;
        }
    }

    if (netView && !isMainPlayer && race &&
        race->statusGame == GameManagerGameplay1::StatusGame::Playing &&
        gameType == GameType::Flying1) {
        ReckonHealth(dt);
        DrawHealthBar();
    }

    if (statusPlayer == StatusPlayer::End && onceTimeAnimation5) HandleEnd();
}

// Only the peer that controls a bird pushes it. A bird that has ended gets no more force even if a
// direction flag is still set.
void Bird4::FixedUpdate() {
    if (statusPlayer != StatusPlayer::Playing || !rigidbody || !myTransform) return;
    if (netView && !isMainPlayer) return;
    if (isFlyingLeft && !isFlyingRight) {
        rigidbody->AddForce(kUpForce * myTransform->up(), engine::ForceMode::Force);
        // The bird faces the camera, so its own right is the left of the screen; the right half
        // below therefore uses the negative force.
        rigidbody->AddForce(kSideForce * myTransform->right(), engine::ForceMode::Force);
        // Each animation has a latch. Setting one closes its own latch and opens the other three,
        // so it isn't set again until a different one has been.
        if (onceTimeAnimation1) {
            SetAnimation(15);
            onceTimeAnimation1 = false;
            onceTimeAnimation2 = onceTimeAnimation3 = onceTimeAnimation4 = true;
        }
    } else if (isFlyingRight && !isFlyingLeft) {
        rigidbody->AddForce(kUpForce * myTransform->up(), engine::ForceMode::Force);
        rigidbody->AddForce(-kSideForce * myTransform->right(), engine::ForceMode::Force);
        if (onceTimeAnimation2) {
            SetAnimation(16);
            onceTimeAnimation2 = false;
            onceTimeAnimation1 = onceTimeAnimation3 = onceTimeAnimation4 = true;
        }
    } else if (!isFlyingLeft && !isFlyingRight) {
        if (onceTimeAnimation3) {
            SetAnimation(14);
            onceTimeAnimation3 = false;
            onceTimeAnimation1 = onceTimeAnimation2 = onceTimeAnimation4 = true;
        }
    }
    // The bound is on the squared speed, so it means slower than 0.00001 units a second. The bird
    // must stay that still for longer than kRestTime: with steps of 0.02 s, the third step in a
    // row passes. Any movement restarts the count.
    if (engine::Math::SqrMagnitude(rigidbody->velocity) < 1e-10f) {
        timeReadyForIdle += engine::Time::fixedDeltaTime();
        if (timeReadyForIdle > kRestTime && onceTimeAnimation4) {
            SetAnimation(1);
            onceTimeAnimation4 = false;
            onceTimeAnimation1 = onceTimeAnimation2 = onceTimeAnimation3 = true;
        }
    } else {
        timeReadyForIdle = 0.f;
    }
}

void Bird4::HandleEnd() {
    // The race's coins, best and finished-race count are one booking.
    PlayerProfile::Transaction booking;
    GameManagerGameplay1* race = Race();
    Tumble(*myTransform, rigidbody, GetComponent<engine::SphereCollider>(), 0.13f);
    SetAnimation(9);
    // Closes the latch that Update tests; without this, coins would be paid again on every
    // following frame.
    onceTimeAnimation5 = false;
    // True only when there is a race manager, which is why the offline branches below use race
    // without a null check.
    bool offline = race && !IsOnline(race);

    if (gameType == GameType::Flying2) {
        PayCoins(CoinAward(distance, 20.f));
        // The climb each peer measures of another's bird follows the stream and differs a little
        // from peer to peer; the owner's own, sent to all, is what every peer ranks by.
        if (!offline && netView && isMainPlayer) SyncDistance_RPC(distance);
        if (offline) {
            StoreBest(ProfileKeys::BestDistanceGameplay5, distance);
            ShowOfflineResult(
                *race, FormatDistance(distance),
                FormatDistance(PlayerProfile::GetFloat(ProfileKeys::BestDistanceGameplay5)), coin,
                isWin);
        }
    }
    if (gameType == GameType::Flying1) {
        PayCoins(CoinAward(timeSurvival, 6.f));
        // Hides the health bar together with its parent. The child is found by position, so the
        // order in which the bird's children are built must match kOverheadChild.
        if (engine::Transform* overhead = myTransform->GetChild(kOverheadChild))
            overhead->gameObject().SetActive(false);
        if (offline) {
            if (CameraFollow* camera = race->cameraFollow.Get()) {
                camera->target = nullptr;
                camera->transform().SetParent(nullptr);
            }
            // The best is stored before it is read back for the result, so a new record can show
            // there at once.
            StoreBest(ProfileKeys::BestTimeGameplay4, timeSurvival);
            ShowOfflineResult(*race, FormatTime(timeSurvival),
                              FormatTime(PlayerProfile::GetFloat(ProfileKeys::BestTimeGameplay4)),
                              coin, isWin);
        }
    }
    if (isMainPlayer) ShowInterstitial();
}

void Bird4::OnTriggerEnter(engine::Collider& other) {
    // Only the eater's own peer counts food, and a bird that is out eats nothing: its fall must
    // not refill it or win the level after its result is shown.
    if (!other.CompareTag("Food") || !isMainPlayer || statusPlayer == StatusPlayer::End) return;
    engine::GameObject* item = &other.gameObject();
    // Entries whose item is gone are dropped first, so the list holds only items still waiting to
    // be removed.
    eatenFood.erase(std::remove(eatenFood.begin(), eatenFood.end(), nullptr), eatenFood.end());
    if (std::find(eatenFood.begin(), eatenFood.end(), item) != eatenFood.end()) return;
    eatenFood.emplace_back(item);
    // Nothing is sent from here; online the next Update passes the new total on with its regular
    // health message.
    hp += kFoodHealth;  // the next frame caps it at maxHp
    countFood += 1;
    SpawnFood* spawn = SpawnFood::Instance.Get();
    if (!netView) {
        if (spawn) {
            spawn->countFoodDestroy += 1;
            spawn->SetMaxNumberFoodAndSpawn();
        }
        world().Destroy(&other.gameObject());
    } else {
        // Every peer counts the item and tests the wave; the master takes the item away. One
        // sender's calls arrive in this order everywhere.
        if (spawn) {
            spawn->CountFoodDestroy_RPC();
            spawn->SetMaxNumberFoodAndSpawnOnline_RPC();
        }
        if (auto* item = other.gameObject().GetComponent<ObjectRotation>())
            item->DestroyObject_RPC();
    }
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClickRight();
}

void Bird4::SyncHP_RPC(float value) {
    if (netView)
        netView->Rpc("SyncHP", net::RpcTarget::All, {idView(), value});
    else
        SyncHP(idView(), value);
}

void Bird4::SyncHP(int id, float value) {
    if (id != idView()) return;
    if (!std::isfinite(value)) {
        engine::Debug::LogWarning("SyncHP for " + gameObject().name() +
                                  " ignored: the health is not a number");
        return;
    }
    // The owner sends its health before the frame's cap, so a bite shows above the ceiling for
    // a frame, and its last frame below zero.
    value = std::clamp(value, 0.f, maxHp);
    GameManagerGameplay1* race = Race();
    bool judged = netView && !isMainPlayer && race &&
                  race->statusGame == GameManagerGameplay1::StatusGame::Playing;
    if (judged) {
        float now = engine::Time::unscaledTime();
        if (!HealthPossible(value, now)) {
            RefusedClaims::Note(
                world(), netView->ownerActor(), "SyncHP",
                fmt::format("health {:.1f} for '{}', where hunger and the {} items seen eaten "
                            "leave at most {:.1f}",
                            value, gameObject().name(), countFood, hpCeiling));
            return;
        }
        hpCeiling = std::min(hpCeiling, value);
        hpSaid = value;
        hpSaidAt = now;
    }
    hp = value;
}

bool Bird4::HealthPossible(float value, float now) const {
    const GameManagerGameplay1* race = Race();
    float raced = race ? race->timePlaying : 0.f;
    // The owner's race clock may run up to kLateSeconds apart from this one, and its calls
    // come in bursts after a delay: hunger of that long is given either way.
    float late = HungerPerSecond(raced + BirdLimits::kLateSeconds, true) * BirdLimits::kLateSeconds;
    if (value > hpCeiling + 1.f + late) return false;
    float fastest = HungerPerSecond(raced + BirdLimits::kLateSeconds, true);
    return value >= hpSaid - fastest * (now - hpSaidAt) - late - 1.f;
}

void Bird4::ReckonHealth(float dt) {
    if (statusPlayer == StatusPlayer::End) return;
    const GameManagerGameplay1* race = Race();
    float raced = race ? race->timePlaying : 0.f;
    float slowest = HungerPerSecond(std::max(raced - BirdLimits::kLateSeconds, 0.f), true);
    hpCeiling = std::max(hpCeiling - slowest * dt, 0.f);
    // What its owner says cannot lift it above the reckoning, and a refused word leaves it
    // draining.
    hp = std::min(hp, hpCeiling);
}

void Bird4::CreditFood(engine::GameObject& item) {
    if (isMainPlayer || !netView) return;
    eatenFood.erase(std::remove(eatenFood.begin(), eatenFood.end(), nullptr), eatenFood.end());
    if (std::find(eatenFood.begin(), eatenFood.end(), &item) != eatenFood.end()) return;
    eatenFood.emplace_back(&item);
    countFood += 1;
    hpCeiling = std::min(hpCeiling + kFoodHealth, maxHp);
}

Bird4* Bird4::OfPlayer(engine::World& world, int actor) {
    for (Bird4* bird : world.FindObjectsOfType<Bird4>())
        if (bird->netView && bird->netView->ownerActor() == actor) return bird;
    return nullptr;
}

void Bird4::ReportState(engine::StateFields& out) const {
    Bird::ReportState(out);
    out.Set("hp", hp);
    out.Set("maxHp", maxHp);
    out.Set("timeSurvival", timeSurvival);
    out.Set("countFood", countFood);
    out.Set("isFlyingLeft", isFlyingLeft);
    out.Set("isFlyingRight", isFlyingRight);
}

}  // namespace game
