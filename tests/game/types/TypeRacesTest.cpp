// One whole offline race of each jumping and flying game type, Endless and Level, played through
// the real scene to its result panel.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "game/race/CameraFollow.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/race/RaceFormats.h"
#include "game/track/ObjectRotation.h"
#include "game/track/WaterMovement.h"
#include "game/types/Autopilots.h"
#include "game/types/TypesFixture.h"
#include "game/types/flying/Bird4.h"
#include "game/types/jumping1/Bird2.h"
#include "game/types/jumping1/GameManagerGameplay2.h"
#include "game/types/jumping2/Bird3.h"

using namespace game;
using engine::Vector3;

namespace {

// Shared checks on what a finished race leaves behind: the result panel in the scene and the saved
// profile. Call them once the bird is out.
class TypeRace : public testing_support::TypesFixture {
  protected:
    // End covers both a bird lost to the water and one that reached its goal, so the level tests
    // follow this wait with ExpectLevelWon to tell them apart.
    bool Out(const Bird& bird) { return bird.statusPlayer == Bird::StatusPlayer::End; }
    // The caller passes the measure already formatted, because "FLYING 1" shows a time in the text
    // field where the other types show a distance.
    void ExpectEndlessResult(const Bird& bird, const std::string& measure) {
        EXPECT_TRUE(Visible("endGamePanel"));
        EXPECT_FALSE(Visible("endGameLevelModePanel"));
        EXPECT_TRUE(Visible("buttonX5Coin"));
        EXPECT_EQ(TextOf("distanceEndGameText"), measure);
        EXPECT_EQ(TextOf("coinEndGameText"), std::to_string(bird.coin));
        // Compares the saved totals with this race alone, which holds only if the profile began
        // with no coins and no counted races.
        EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::Coin), bird.coin);
        EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::CountRateGame), 1);
    }
    // The type picks the profile keys. The race is played at level index 0, so a win must raise
    // the stored index to 1.
    void ExpectLevelWon(const Bird& bird, int type) {
        EXPECT_TRUE(bird.isWin);
        EXPECT_TRUE(Visible("endGameLevelModePanel"));
        EXPECT_EQ(TextOf("statusGameLevelModeText"), "WIN!");
        EXPECT_TRUE(Visible("nextLevelButtonGO"));
        EXPECT_TRUE(Visible("buttonX5CoinLevel"));
        EXPECT_EQ(PlayerProfile::GetInt(CurrentLevelKey(type)), 1);
        EXPECT_EQ(PlayerProfile::GetString(LevelModeKey(type, 1)), "OK");
    }
    std::string Hud() { return TextOf("distanceText"); }
};

}  // namespace

TEST_F(TypeRace, Jumping1EndlessHopsAlongUntilAJumpEndsInTheWater) {
    StartScene("Gameplay2");
    auto* bird = Find<Bird2>();
    auto* race = GameManagerGameplay2::Instance.Get();
    testing_support::JumpingPilot pilot;
    ASSERT_TRUE(RunUntil(
        [&] {
            pilot.Frame(*world, *bird);
            return bird->distance > 15.f;
        },
        30.0));
    EXPECT_FALSE(Out(*bird)) << "three platforms on and still going";
    // Waits until the bird can jump again, so that the turn and the jump below start from a
    // standing bird.
    ASSERT_TRUE(RunUntil([&] { return bird->isReadyJump; }, 5.0));
    Frames(1);
    EXPECT_EQ(Hud(), FormatDistance(bird->distance));

    // Turned away from the course, a full jump lands in the water.
    world->input().KeyDown(engine::KeyCode::D);
    Seconds(2);
    world->input().KeyUp(engine::KeyCode::D);
    Frames(1);
    world->input().KeyDown(engine::KeyCode::H);
    // H stays down until the bird is out, so the jump has to fire without a release.
    ASSERT_TRUE(RunUntil([&] { return Out(*bird); }, 6.0));
    world->input().KeyUp(engine::KeyCode::H);
    Frames(1);
    // A death leaves the race status at Playing; a level win is what sets it to End.
    EXPECT_EQ(race->statusGame, GameManagerGameplay2::StatusGame::Playing);
    EXPECT_EQ(race->cameraFollow->target, nullptr);
    EXPECT_EQ(race->cameraFollow->transform().parent(), nullptr) << "the water lets the camera go";
    EXPECT_EQ(bird->coin, CoinAward(bird->distance, 10.f));
    EXPECT_FLOAT_EQ(PlayerProfile::GetFloat(ProfileKeys::BestDistanceGameplay2), bird->distance);
    ExpectEndlessResult(*bird, FormatDistance(bird->distance));
}

TEST_F(TypeRace, Jumping1LevelIsWonAtTheGoalGate) {
    PlayerProfile::SetInt(ProfileKeys::TypeGame, 1);
    StartScene("Gameplay2", "Level");
    auto* bird = Find<Bird2>();
    testing_support::JumpingPilot pilot;
    ASSERT_TRUE(RunUntil(
        [&] {
            pilot.Frame(*world, *bird);
            return Out(*bird);
        },
        40.0));
    EXPECT_EQ(GameManagerGameplay2::Instance->statusGame, GameManagerGameplay2::StatusGame::End);
    EXPECT_NEAR(bird->distance, 17.f, 2.f);
    ExpectLevelWon(*bird, 1);
}

TEST_F(TypeRace, Jumping2EndlessEndsWhenTheRisingWaterReachesTheBird) {
    StartScene("Gameplay3");
    auto* bird = Find<Bird3>();
    auto* race = GameManagerGameplay1::Instance.Get();
    ASSERT_TRUE(RunUntil([&] { return bird->isReadyJump; }, 2.0));
    HoldFrames(12 + 20);  // a small hop straight up starts the water
    EXPECT_TRUE(race->waterMovement->isStart);
    ASSERT_TRUE(RunUntil([&] { return Out(*bird); }, 30.0));
    Frames(1);
    EXPECT_FALSE(race->waterMovement->isStart) << "the water stops at a death";
    // The flag alone would not show that the water stands still, so its height must also be
    // exactly the same a second later.
    float stoppedAt = race->waterMovement->transform().position().y;
    Seconds(1);
    EXPECT_EQ(race->waterMovement->transform().position().y, stoppedAt);
    EXPECT_EQ(race->cameraFollow->target, nullptr);
    EXPECT_EQ(bird->coin, 5);
    ExpectEndlessResult(*bird, FormatDistance(bird->distance));
}

TEST_F(TypeRace, Jumping2AChargedJumpAimedAtTheFirstLedgeLandsOnIt) {
    StartScene("Gameplay3");
    auto* bird = Find<Bird3>();
    ASSERT_TRUE(RunUntil([&] { return bird->isReadyJump; }, 2.0));
    // The first right-wall ledge: its top at 2.2, 1.15 wide against the wall at x = 4.3.
    float dx = 4.3f - 0.575f, dy = 2.2f, apex = dy + 1.2f, g = 9.81f;
    // Upward speed for a peak 1.2 above the ledge: sqrt(2 x 9.81 x 3.4), about 8.17. The bird must
    // pass above the ledge to come down on it.
    float vy = std::sqrt(2.f * g * apex);
    // Sideways distance over flight time. The plus sign picks the moment the bird passes height
    // 2.2 on its way down: (8.17 + 4.85) / 9.81 is about 1.33 s, and 3.725 / 1.33 is about 2.8.
    float vx = dx * g / (vy + std::sqrt(vy * vy - 2.f * g * dy));
    float tilt = std::atan2(vx, vy) * engine::Math::kRad2Deg;
    float mass = bird->GetComponent<engine::Rigidbody>()->mass;
    // Turns the launch speed back into a charge: speed x mass / 0.02 is the force that gives this
    // speed within 0.02 s, and the charge is where it lies between the minimum and maximum force.
    float charge = (std::hypot(vx, vy) * mass / 0.02f - bird->minForceJump) /
                   (bird->maxForceJump - bird->minForceJump);
    EXPECT_GT(charge, 0.3f);
    EXPECT_LT(charge, 0.7f) << "about half a second of charge";
    world->input().KeyDown(engine::KeyCode::A);  // leans the pointer towards +x
    Frames(static_cast<int>(std::round(tilt / (bird->speedRotateAround / 60.f))));
    world->input().KeyUp(engine::KeyCode::A);
    Frames(1);
    world->input().KeyDown(engine::KeyCode::H);
    // A full charge takes 60 frames here, so a charge of 0.5 would mean holding the key for 30.
    Frames(static_cast<int>(std::round(charge * 60.f)));
    world->input().KeyUp(engine::KeyCode::H);
    // Lets the bird leave the ground first; otherwise the wait below could succeed at once on the
    // readiness it had before the jump.
    Frames(5);
    ASSERT_TRUE(RunUntil([&] { return bird->isReadyJump; }, 4.0));
    EXPECT_NEAR(bird->distance, 2.2f, 0.1f) << "standing on the ledge";
    EXPECT_GT(bird->transform().position().x, 4.3f - 1.15f);
}

TEST_F(TypeRace, Jumping2LevelIsWonByJumpingIntoTheFinishAbove) {
    PlayerProfile::SetInt(ProfileKeys::TypeGame, 2);
    StartScene("Gameplay3", "Level");
    auto* bird = Find<Bird3>();
    ASSERT_TRUE(RunUntil([&] { return bird->isReadyJump; }, 2.0));
    // No aiming is needed, as the finish lies 5 above the bird at level index 0. The button is
    // held until the bird is out, so the full charge must launch by itself.
    Down();
    ASSERT_TRUE(RunUntil([&] { return Out(*bird); }, 5.0)) << "a full charge straight up";
    Up();
    Frames(1);
    EXPECT_EQ(GameManagerGameplay1::Instance->statusGame, GameManagerGameplay1::StatusGame::End);
    ExpectLevelWon(*bird, 2);
}

TEST_F(TypeRace, Flying1EndlessShowsTheTimeSurvivedUntilTheBirdFallsInTheWater) {
    StartScene("Gameplay4");
    auto* bird = Find<Bird4>();
    testing_support::FlyingPilot pilot;
    // Kept in the air above the island for a while, crossing between the halves.
    for (int i = 0; i < 60 * 12 + 30; ++i) {
        // The target changes sides every 120 frames, between x = -6 and x = 6. The 750 frames make
        // 12.5 s, which the HUD shows as 00:12.
        pilot.Frame(*world, *bird, (i / 120) % 2 == 0 ? -6.f : 6.f, 0.5f);
        Frames(1);
    }
    ASSERT_FALSE(Out(*bird));
    EXPECT_GT(bird->transform().position().y, -4.f);
    EXPECT_EQ(Hud(), "00:12");
    // Lets go of anything the pilot still holds, so that no input keeps the bird up over the
    // water.
    Up();
    bird->transform().SetPosition({-12.f, -3.f, 0.f});  // over open water, clear of the islands
    ASSERT_TRUE(RunUntil([&] { return Out(*bird); }, 5.0));
    Frames(1);
    EXPECT_NEAR(bird->timeSurvival, 12.5f, 1.f);
    EXPECT_EQ(bird->coin, 10);
    // This is the first race on the profile, so its own time is also the best.
    EXPECT_EQ(TextOf("bestEndGameText"), FormatTime(bird->timeSurvival));
    ExpectEndlessResult(*bird, FormatTime(bird->timeSurvival));
}

TEST_F(TypeRace, Flying1LevelIsWonOnTheFoodItNeeds) {
    PlayerProfile::SetInt(ProfileKeys::TypeGame, 3);
    StartScene("Gameplay4", "Level");
    auto* bird = Find<Bird4>();
    auto* race = GameManagerGameplay1::Instance.Get();
    EXPECT_EQ(race->maxCountFood, 1);
    testing_support::FlyingPilot pilot;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The search for the nearest item starts from a point far overhead, which a real item
            // on the course replaces.
            Vector3 at = bird->transform().position(), food{0.f, 100.f, 0.f};
            for (auto* item : world->FindObjectsOfType<ObjectRotation>()) {
                Vector3 p = item->transform().position();
                if (glm::length(p - at) < glm::length(food - at)) food = p;
            }
            // Across above the food, then down onto it; never low over the water.
            float keep = std::abs(food.x - at.x) > 1.f ? food.y + 1.5f : food.y - 0.2f;
            // The floor of -3.6 wins for low food: with food at y = -3.5 the final approach would
            // aim at -3.7 and is raised to -3.6.
            pilot.Frame(*world, *bird, food.x, std::max(keep, -3.6f));
            return Out(*bird);
        },
        40.0));
    EXPECT_EQ(bird->countFood, 1);
    EXPECT_EQ(race->statusGame, GameManagerGameplay1::StatusGame::End);
    EXPECT_EQ(race->vectorBarHandle.x, 770.f);
    ExpectLevelWon(*bird, 3);
}

TEST_F(TypeRace, Flying2EndlessClimbsPastTheLedgesUntilTheWaterCatchesUp) {
    StartScene("Gameplay5");
    auto* bird = Find<Bird4>();
    auto* race = GameManagerGameplay1::Instance.Get();
    testing_support::FlyingPilot pilot;
    // Flies for at most 900 frames, or 15 s. An early loss ends the loop, and the assertion after
    // it reports that.
    for (int i = 0; i < 60 * 15 && !Out(*bird); ++i) {
        pilot.Frame(*world, *bird, testing_support::FlyingPilot::OpenWay(*world, *bird, 4.5f));
        Frames(1);
    }
    ASSERT_FALSE(Out(*bird));
    EXPECT_GT(bird->distance, 20.f) << "a player who weaves climbs well ahead of the water";
    EXPECT_EQ(Hud(), FormatDistance(bird->distance));
    // From here the bird gets no input, so the race ends when the water arrives.
    Up();
    ASSERT_TRUE(RunUntil([&] { return Out(*bird); }, 90.0));
    Frames(1);
    EXPECT_FALSE(race->waterMovement->isStart);
    EXPECT_EQ(bird->coin, CoinAward(bird->distance, 20.f));
    ExpectEndlessResult(*bird, FormatDistance(bird->distance));
}

TEST_F(TypeRace, Flying2LevelIsWonAtTheFinishAcrossTheShaft) {
    PlayerProfile::SetInt(ProfileKeys::TypeGame, 4);
    StartScene("Gameplay5", "Level");
    auto* bird = Find<Bird4>();
    testing_support::FlyingPilot pilot;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The way through is asked for again on each poll, so the aim follows the ledges as
            // the bird climbs.
            pilot.Frame(*world, *bird, testing_support::FlyingPilot::OpenWay(*world, *bird, 4.5f));
            return Out(*bird);
        },
        30.0));
    EXPECT_EQ(GameManagerGameplay1::Instance->statusGame, GameManagerGameplay1::StatusGame::End);
    ExpectLevelWon(*bird, 4);
}
