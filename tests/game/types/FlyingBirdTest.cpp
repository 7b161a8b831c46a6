// The flying bird in its two scenes: health and food in "FLYING 1", the coins of both, and which
// half of the screen is held.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/race/CameraFollow.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/race/RaceFormats.h"
#include "game/track/WaterMovement.h"
#include "game/types/TypesFixture.h"
#include "game/types/flying/Bird4.h"
#include "game/types/flying/SpawnFood.h"

using namespace game;
using engine::Vector3;

namespace {

// Plays the flying bird in whole scenes and compares health, food, coins and steering with fixed
// numbers. The fixture's tests call StartFlying first, which builds the scene and fills `bird`;
// they then step frames or seconds and read the bird's fields, or write those fields to jump
// straight to a state such as low health or a finished race. A written field takes effect only
// when the next frame runs, so each check follows at least one step. The hunger test needs no
// world and works out the static rate by itself.
class FlyingBird : public testing_support::TypesFixture {
  protected:
    Bird4* bird = nullptr;

    void StartFlying(const std::string& scene, const std::string& mode = "Endless") {
        StartScene(scene, mode);
        bird = Find<Bird4>();
        ASSERT_NE(bird, nullptr);
    }
    // Puts a food item where the bird is; the next physics step eats it.
    engine::GameObject* FeedOne() {
        return world->Instantiate("Gameplay4/FoodBerry", bird->transform().position(),
                                  engine::Math::Identity());
    }
    float BarWidth() {
        return bird->heathBar->GetComponent<engine::RectTransform>()->sizeDelta().x;
    }
};

}  // namespace

TEST_F(FlyingBird, FullHealthWithoutFoodLastsOneHundredSeconds) {
    StartFlying("Gameplay4");
    EXPECT_EQ(bird->statusPlayer, Bird::StatusPlayer::Playing) << "no press needed";
    // Hunger offline takes one point a second, so 50 seconds bring the full 100 down to 50.
    Seconds(50);
    EXPECT_NEAR(bird->hp, 50.f, 0.05f);
    EXPECT_NEAR(BarWidth(), 385.f, 1.f);
    // The other half of the health lasts 50 more seconds; the limit of 51 leaves one second of
    // slack.
    ASSERT_TRUE(RunUntil([&] { return bird->statusPlayer == Bird::StatusPlayer::End; }, 51.0));
    EXPECT_NEAR(bird->timeSurvival, 100.f, 0.05f);
    // The amount fits five coins for each full six seconds: 100 s holds 16 of them, and 16 * 5 =
    // 80. The small error allowed in the time cannot change this, since 16 sixes are already full
    // at 96 s.
    EXPECT_EQ(bird->coin, 80);
    EXPECT_TRUE(Visible("endGamePanel"));
    EXPECT_EQ(TextOf("distanceEndGameText"), FormatTime(bird->timeSurvival));
    EXPECT_EQ(TextOf("bestEndGameText"), TextOf("distanceEndGameText"));
    EXPECT_FALSE(Visible("OverheadDisplay")) << "the health bar goes with the bird";
    EXPECT_EQ(GameManagerGameplay1::Instance->cameraFollow->target, nullptr);
}

// Online, food keeps coming for ever and the race waits for all but one bird to fall: hunger
// that grows after a minute ends it even for birds that eat far better than anyone can (an item
// every second), while offline a survival record still means one point a second.
TEST(FlyingHunger, GrowsOnlineAfterAMinuteSoThatEvenTheBestEaterFallsWithinThreeMinutes) {
    // The online rows fit a rate that stays at 1 until 60 s and then doubles every 20 s: 2 at 80
    // s, and three doublings make 8 at 120 s.
    struct Case {
        float at;
        bool online;
        float perSecond;
    } cases[] = {{0.f, true, 1.f},   {60.f, true, 1.f},   {80.f, true, 2.f},
                 {120.f, true, 8.f}, {100.f, false, 1.f}, {1000.f, false, 1.f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Bird4::HungerPerSecond(c.at, c.online), c.perSecond, 1e-4f)
            << c.at << " s, " << (c.online ? "online" : "offline");

    // The item eaten each second is spread evenly over the steps. If the rate goes on doubling, it
    // passes the 15 points of an item at about 138 s, and only from then on does health fall.
    const float step = 0.02f, eatenPerSecond = Bird4::kFoodHealth;
    float hp = 100.f, t = 0.f;
    // The limit of 600 s ends the loop even if hunger never wins, so that case shows up as a
    // failed check below and not as a hang.
    while (hp > 0.f && t < 600.f) {
        t += step;
        // The cap is applied in every step, so food eaten while full is lost and cannot be saved
        // up against the later hunger.
        hp = std::min(100.f, hp + (eatenPerSecond - Bird4::HungerPerSecond(t, true)) * step);
    }
    EXPECT_GT(t, 100.f) << "a good eater still flies well past the first minute";
    EXPECT_LT(t, 170.f) << "the race has to end";
}

TEST_F(FlyingBird, FoodGivesFifteenHealthCappedAtTheMaximumAndCountsForTheWave) {
    StartFlying("Gameplay4");
    bird->hp = 50.f;
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    engine::Ref<engine::GameObject> food = FeedOne();
    // Three frames are 0.05 s, enough for a physics step of 0.02 s; the hunger of that time stays
    // within the 0.1 allowed below.
    Frames(3);
    EXPECT_EQ(bird->countFood, 1);
    EXPECT_NEAR(bird->hp, 65.f, 0.1f);
    EXPECT_FALSE(food) << "eaten food is gone";
    EXPECT_EQ(SpawnFood::Instance->countFoodDestroy, 1);

    FeedOne();
    FeedOne();  // two at once: 95 + 15 is more than the bird can hold
    // Set after the food is placed but before any frame runs, so both items are eaten starting
    // from 95.
    bird->hp = 95.f;
    Frames(2);
    EXPECT_EQ(bird->countFood, 3);
    EXPECT_LE(bird->hp, 100.f);
    // Slightly under 100 is allowed because hunger may still bite after the cap, about 0.03 in two
    // frames.
    EXPECT_GT(bird->hp, 99.9f);
}

TEST_F(FlyingBird, ABirdThatIsOutEatsNothing) {
    StartFlying("Gameplay4");
    bird->statusPlayer = Bird::StatusPlayer::End;
    // One frame lets the bird go through its ending before its health is noted.
    Frames(1);
    float hp = bird->hp;
    engine::Ref<engine::GameObject> food = FeedOne();
    Frames(3);
    EXPECT_EQ(bird->countFood, 0);
    // Exact equality also shows that hunger stops once the bird is out.
    EXPECT_EQ(bird->hp, hp);
    EXPECT_TRUE(food);
}

TEST_F(FlyingBird, CoinsFollowTheTimeSurvivedOrTheHeightClimbed) {
    struct Case {
        const char* scene;
        float measure;
        int coin;
    };
    // Time fits five coins per full 6 s, height five per full 20, and neither pays less than five:
    // 12 s gives 2 * 5 = 10, a height of 39 gives 5, and -2 still gives 5.
    const Case cases[] = {{"Gameplay4", 5.9f, 5}, {"Gameplay4", 12.f, 10}, {"Gameplay4", 60.f, 50},
                          {"Gameplay5", 39.f, 5}, {"Gameplay5", 40.f, 10}, {"Gameplay5", -2.f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.measure));
        // With the saved coins back at zero, the total read below is this case's reward alone.
        PlayerProfile::SetInt(ProfileKeys::Coin, 0);
        world.reset();
        StartFlying(c.scene);
        bird->statusPlayer = Bird::StatusPlayer::End;
        // Both measures get the same value, so the scene alone decides which one counts: 12 pays
        // 10 as a time but would pay only 5 as a height.
        bird->timeSurvival = c.measure;
        bird->distance = c.measure;
        Frames(1);
        EXPECT_EQ(bird->coin, c.coin);
        EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::Coin), c.coin);
    }
}

TEST_F(FlyingBird, TheHeldHalfOfTheScreenSteersAndTheCentreLineClearsNothing) {
    StartFlying("Gameplay5");
    struct Step {
        enum Kind { Press, Slide, Release } kind;
        float x;
        bool left, right;
    };
    // The screen is 1920 wide, so 960 is the exact centre. Sliding to it keeps the left half held,
    // and even a release there leaves the left flag set, until the press at 961 switches sides. A
    // release anywhere else in the table clears both flags.
    const Step steps[] = {
        {Step::Press, 400, true, false},     {Step::Slide, 1500, false, true},
        {Step::Release, 1500, false, false}, {Step::Press, 500, true, false},
        {Step::Slide, 960, true, false},     {Step::Release, 960, true, false},
        {Step::Press, 961, false, true},     {Step::Release, 1500, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.kind) + " at " + std::to_string(step.x));
        if (step.kind == Step::Press) Down(step.x, 540);
        if (step.kind == Step::Slide) Move(step.x, 540);
        if (step.kind == Step::Release) {
            // The pointer gets a frame at its new place before it is lifted, so the release is
            // judged at `x` and not at the place of the step before.
            Move(step.x, 540);
            Frames(1);
            Up();
        }
        Frames(1);
        EXPECT_EQ(bird->isFlyingLeft, step.left);
        EXPECT_EQ(bird->isFlyingRight, step.right);
    }
}

TEST_F(FlyingBird, HoldingAHalfLiftsTheBirdTowardsThatSideOfTheScreen) {
    StartFlying("Gameplay5");
    auto* body = bird->GetComponent<engine::Rigidbody>();
    auto* animator = bird->GetComponent<engine::Animator>();
    Down(300, 540);
    Frames(30);
    EXPECT_GT(body->velocity.y, 1.f);
    EXPECT_GT(body->velocity.x, 0.f) << "the camera looks from the front: screen left is +x";
    EXPECT_EQ(animator->GetInteger("animation"), 15);
    Move(1600, 540);
    // Longer than the first hold, because the sideways speed gained towards +x has to be used up
    // before it can turn negative.
    Frames(60);
    EXPECT_LT(body->velocity.x, 0.f);
    EXPECT_EQ(animator->GetInteger("animation"), 16);
    Up();
    Frames(30);
    EXPECT_LT(body->velocity.y, 0.f) << "let go, it falls";
    EXPECT_EQ(animator->GetInteger("animation"), 14);
    EXPECT_TRUE(GameManagerGameplay1::Instance->waterMovement->isStart);
}

// The keyboard (and a pad's stick, which plays the same keys) steers as the halves do.
TEST_F(FlyingBird, TheAAndDKeysAreTheLeftAndRightHalvesAndTheLastPressedCounts) {
    StartFlying("Gameplay5");
    using engine::KeyCode;
    struct Step {
        std::optional<KeyCode> down, up;
        bool left, right;
    } steps[] = {
        {KeyCode::A, std::nullopt, true, false}, {KeyCode::D, std::nullopt, false, true},
        {std::nullopt, KeyCode::D, true, false},  // A is still held
        {KeyCode::D, KeyCode::A, false, true},   {std::nullopt, KeyCode::D, false, false},
    };
    for (const Step& step : steps) {
        if (step.down) world->input().KeyDown(*step.down);
        if (step.up) world->input().KeyUp(*step.up);
        Frames(1);
        EXPECT_EQ(bird->isFlyingLeft, step.left);
        EXPECT_EQ(bird->isFlyingRight, step.right);
    }

    auto* body = bird->GetComponent<engine::Rigidbody>();
    world->input().KeyDown(KeyCode::A);
    Frames(30);
    EXPECT_GT(body->velocity.y, 1.f);
    EXPECT_GT(body->velocity.x, 0.f) << "towards screen left, as the left half";
    EXPECT_TRUE(GameManagerGameplay1::Instance->waterMovement->isStart);
}
