// The flying bird of "FLYING 1" and "FLYING 2". Holding the left or the right half of the screen
// pushes it up and towards that side every physics step; letting go lets it fall. In "FLYING 1"
// it loses one point of health a second and eats food for 15 more, and the race measures the
// time it survives; in "FLYING 2" it has no health and the race measures the height it climbs.
// The active scene's name says which of the two it plays. Its first flight starts the water.
// Online, hunger grows after the first minute (HungerPerSecond), so that a "FLYING 1" room ends
// in a few minutes even when every bird eats well.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/birds/Bird.h"
#include "game/race/RaceSetup.h"

namespace engine {
class World;
class GameObject;
class Rigidbody;
class Animator;
class Transform;
class Image;
class Collider;
struct Collision;
}  // namespace engine

namespace game {

class Bird4 : public Bird {
  public:
    static constexpr float kUpForce = 25.f;
    static constexpr float kSideForce = 3.f;
    static constexpr float kRestTime = 0.05f;
    static constexpr float kFoodHealth = 15.f;
    static constexpr float kBarWidth = 770.f;
    static constexpr int kOverheadChild = 5;
    // Online "FLYING 1": hunger stays at one point a second for this long, then doubles every
    // kHungerDoublingSeconds. The race ends only when all but one bird have fallen, and food
    // keeps coming for ever: at one point a second good players (and bots) would fly on
    // indefinitely while the room waits for them.
    static constexpr float kHungerSteadySeconds = 60.f;
    static constexpr float kHungerDoublingSeconds = 20.f;
    // Health lost per second after `timeSurvival` seconds of flight; offline always one.
    static float HungerPerSecond(float timeSurvival, bool online);

    // Scene: "FLYING 1" (health, food, time survived) or "FLYING 2" (the climb).
    GameType gameType = GameType::Flying1;
    engine::Rigidbody* rigidbody = nullptr;
    engine::Animator* animator = nullptr;
    engine::Transform* myTransform = nullptr;
    bool isFlyingLeft = false;
    bool isFlyingRight = false;
    float timeReadyForIdle = 0.f;
    bool onceTimeAnimation1 = true;
    bool onceTimeAnimation2 = true;
    bool onceTimeAnimation3 = true;
    bool onceTimeAnimation4 = true;
    bool onceTimeAnimation5 = true;
    float timeSurvival = 0.f;
    float hp = 100.f;
    float maxHp = 100.f;
    engine::Ref<engine::Image> heathBar;  // scene
    engine::Vector2 vectorBarHandle{0.f};
    int countFood = 0;
    // Items this bird has eaten that are still on their way out (offline they go at the end of
    // the frame, online when the master's removal arrives): the bird's own collider and its water
    // sensor both touch an item, and neither may count it a second time.
    std::vector<engine::Ref<engine::GameObject>> eatenFood;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The health message (the others are the shared bird contract's).
    void SyncHP_RPC(float value);
    void SyncHP(int idView, float value);

    // Online, another player's bird: this peer saw it eat `item` (its owner asked for the item's
    // removal), which is the only thing that raises its health. An item counts once.
    void CreditFood(engine::GameObject& item);
    // Online, the bird of `actor` here, or null.
    static Bird4* OfPlayer(engine::World& world, int actor);

    // Another player's bird, online: the most health it can have by this peer's reckoning,
    // hunger taken at its slowest and every item seen eaten; and the last health its owner said
    // that was possible, with when it came.
    float hpCeiling = 100.f;
    float hpSaid = 100.f;
    float hpSaidAt = 0.f;
    // Of the A and D keys both held, D was pressed last.
    bool rightKeyLast = false;

    void ReportState(engine::StateFields& out) const override;

  private:
    float DistanceNow() const;
    void SetAnimation(int value);
    void DrawHealthBar();
    void StartWater();
    // The player holds a half of the screen, or its key.
    static bool TakesTheControls();
    void HandleEnd();
    // Another player's bird in a race: hunger drains this peer's reckoning of it.
    void ReckonHealth(float dt);
    // Whether the owner's `value` (already within 0..maxHp) is health its bird can have now.
    bool HealthPossible(float value, float now) const;

  protected:
    void BecomeMainPlayer() override;
};

}  // namespace game
