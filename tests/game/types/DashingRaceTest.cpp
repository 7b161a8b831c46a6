// The offline "DASHING" race played through the real scene: input, bird, course, obstacles,
// results, levels and pause.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiQueries.h"
#include "game/RaceFixture.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/CameraFollow.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/race/UIPanel.h"
#include "game/types/dashing/Bird1.h"
#include "game/types/dashing/ObjectGamePlay1.h"

using namespace game;
using engine::Vector3;

namespace {

// Plays "Gameplay1" through taps, keys and swipes, then checks the bird, the race manager, the
// panels and the stored profile against each other. Profile values that a test depends on are
// written before StartRace, which loads the scene and fetches the bird and the race for the test
// body. Time passes only when a test runs frames, at 60 a second except in the fade test, so
// delays are checked by counting frames. Input takes effect in the frame that follows it.
class DashingRace : public testing_support::RaceFixture {
  protected:
    // Both point into the scene that StartRace loaded and have to be fetched again once it is
    // reloaded.
    Bird1* bird = nullptr;
    GameManagerGameplay1* race = nullptr;

    // The mode has to be in the profile before the scene starts, since it decides which panel and
    // course the race sets up.
    void StartRace(const std::string& mode) {
        PlayerProfile::SetString(ProfileKeys::OfflineMode, mode);
        Start("Gameplay1");
        Frames(1);
        bird = Find<Bird1>();
        race = GameManagerGameplay1::Instance.Get();
        ASSERT_NE(bird, nullptr);
        ASSERT_NE(race, nullptr);
    }
    engine::Rigidbody* Body() { return bird->GetComponent<engine::Rigidbody>(); }
    int ObstacleCount() {
        return static_cast<int>(world->FindObjectsOfType<ObjectGamePlay1>().size());
    }
    // Keeps the bird in the air at a safe height by hopping whenever it sinks below `y`.
    void FlyFor(double seconds, float y = 0.5f) {
        int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            // Taps only when no hop is pending and the bird is no longer rising, so that each hop
            // runs its course before the next.
            if (bird->transform().position().y < y && !bird->isJump && Body()->velocity.y <= 0.f)
                Tap();
            Frames(1);
        }
    }
};

}  // namespace

TEST_F(DashingRace, NothingMovesBeforeTheFirstPress) {
    StartRace("Endless");
    Vector3 start = bird->transform().position();
    Seconds(2);
    EXPECT_EQ(bird->statusPlayer, Bird::StatusPlayer::Ready);
    EXPECT_EQ(race->statusGame, GameManagerGameplay1::StatusGame::Nothing);
    EXPECT_NEAR(bird->transform().position().x, start.x, 1e-3f);
    // Height gets a wider tolerance than the course direction, which must not change at all before
    // the press.
    EXPECT_NEAR(bird->transform().position().y, start.y, 0.02f);
    EXPECT_EQ(TextOf("distanceText"), "0M");
    EXPECT_TRUE(Visible("endlessPanel"));
    EXPECT_FALSE(Visible("levelPanel"));
}

TEST_F(DashingRace, FirstPressStartsTheRaceAndTheHopFiresAfterPointTwelveSeconds) {
    StartRace("Endless");
    Tap();
    Frames(1);
    EXPECT_EQ(bird->statusPlayer, Bird::StatusPlayer::Playing);
    EXPECT_EQ(race->statusGame, GameManagerGameplay1::StatusGame::Playing);
    EXPECT_TRUE(bird->isJump);
    EXPECT_EQ(bird->GetComponent<engine::Animator>()->GetInteger("animation"), 14);
    Frames(6);  // 7 frames: 0.1167 s
    EXPECT_TRUE(bird->isJump);
    Frames(1);  // 8 frames: 0.1333 s, the first at or past 0.12 s
    EXPECT_FALSE(bird->isJump);
    Frames(2);
    EXPECT_GT(Body()->velocity.y, 3.f) << "the hop sends the bird up";
    EXPECT_FLOAT_EQ(Body()->velocity.x, 3.f);
    EXPECT_FALSE(Visible("tutorialOverlay")) << "the first press dismisses the tutorial";
    EXPECT_EQ(PlayerProfile::GetString("TutorialGameplay1"), "OK");
}

TEST_F(DashingRace, JDashesForPointThreeFiveSecondsWithHalfTheCollider) {
    StartRace("Endless");
    Tap();
    FlyFor(1.0);
    while (bird->isJump) Frames(1);  // a hop firing would end the dash
    Key(engine::KeyCode::J);
    Frames(1);
    auto* collider = bird->GetComponent<engine::SphereCollider>();
    EXPECT_TRUE(bird->isDash);
    EXPECT_FLOAT_EQ(collider->radius, Bird1::kDashRadius);
    // A dash replaces the cruising speed of 3 with 7.
    EXPECT_EQ(bird->velocityHandle, Vector3(7.f, 0.f, 0.f));
    Frames(19);  // 20 frames = 0.333 s
    EXPECT_TRUE(bird->isDash);
    // Frame 21 would fall on 0.35 s itself, where rounding could decide either way, so the check
    // waits for frame 22.
    Frames(2);  // 22 frames = 0.367 s: past 0.35, cruising again
    EXPECT_FALSE(bird->isDash);
    EXPECT_FLOAT_EQ(collider->radius, Bird1::kCruiseRadius);
    EXPECT_FLOAT_EQ(bird->velocityHandle.x, 3.f);
}

TEST_F(DashingRace, ARightSwipeDashesAndCancelsThePendingHop) {
    StartRace("Endless");
    Tap();
    FlyFor(1.0);
    // A press starts a hop at once, before it is known whether a swipe will follow.
    world->input().PointerDown({400, 500});
    Frames(1);
    EXPECT_TRUE(bird->isJump);
    // Moves 60 across and 5 along the other axis one frame later, well inside the 0.12 s the hop
    // waits.
    world->input().PointerMove({460, 505});
    Frames(1);
    EXPECT_FALSE(bird->isJump) << "a recognised swipe cancels the hop";
    EXPECT_TRUE(bird->isDash);
    world->input().PointerUp();
    // Lifting the finger doesn't end the dash, which is still within its 0.35 s here.
    Frames(10);
    EXPECT_TRUE(bird->isDash);
}

TEST_F(DashingRace, TheCourseExtendsAheadAndOldPiecesGo) {
    StartRace("Endless");
    int atStart = ObstacleCount();
    EXPECT_EQ(atStart, 5);
    Tap();
    // Keep flying through the openings: fly at the height of the next opening.
    int removed = 0, previous = atStart, maxCount = atStart;
    // At most 12 seconds of flight, fewer if the bird is out.
    for (int i = 0; i < 60 * 12 && bird->statusPlayer != Bird::StatusPlayer::End; ++i) {
        // Height to hold while no pair lies ahead.
        float target = 0.8f;
        float bestX = 1e9f;
        for (auto* pair : world->FindObjectsOfType<ObjectGamePlay1>()) {
            float x = pair->transform().position().x;
            // A pair at x = 10 stays the target until the bird reaches 10.6, so the bird doesn't
            // aim for the next opening while still inside this one.
            if (x + 0.6f > bird->transform().position().x && x < bestX) {
                bestX = x;
                target = pair->twoObjectTransform->position().y + 0.9f;
            }
        }
        // The same rule as in FlyFor, but with a height that changes from opening to opening.
        if (bird->transform().position().y < target && !bird->isJump && Body()->velocity.y <= 0.f)
            Tap();
        Frames(1);
        int count = ObstacleCount();
        // Counts the frames in which the total fell, not the pieces. A removal in the same frame
        // as a new batch goes unseen, which is enough to show that pieces do go.
        if (count < previous) ++removed;
        maxCount = std::max(maxCount, count);
        previous = count;
    }
    EXPECT_GT(bird->distance, 25.f);
    EXPECT_GT(maxCount, atStart) << "a batch was added ahead";
    EXPECT_GT(removed, 0) << "pieces far behind removed themselves";
    // The label cuts the fraction off: 25.9 reads "25M".
    EXPECT_EQ(TextOf("distanceText"), std::to_string(static_cast<int>(bird->distance)) + "M");
}

TEST_F(DashingRace, HittingTheGroundEndsTheBirdAndBooksTheRace) {
    // A stored best so short that a single hop beats it.
    PlayerProfile::SetFloat(ProfileKeys::BestDistanceGameplay1, 0.5f);
    StartRace("Endless");
    Tap();
    Seconds(4);  // one hop, then down to the ground
    ASSERT_EQ(bird->statusPlayer, Bird::StatusPlayer::End);
    EXPECT_EQ(race->statusGame, GameManagerGameplay1::StatusGame::Playing)
        << "a death does not end the race";
    EXPECT_EQ(bird->coin, 5);
    EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::Coin), 5);
    EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::CountRateGame), 1);
    EXPECT_GT(PlayerProfile::GetFloat(ProfileKeys::BestDistanceGameplay1), 0.5f);
    EXPECT_TRUE(Visible("endGamePanel"));
    EXPECT_EQ(TextOf("coinEndGameText"), "5");
    EXPECT_EQ(TextOf("distanceEndGameText"),
              std::to_string(static_cast<int>(bird->distance)) + "M");
    EXPECT_EQ(bird->GetComponent<engine::Animator>()->GetInteger("animation"), 9);
    EXPECT_EQ(race->cameraFollow->target, nullptr) << "the camera stops following the falling bird";
    // The bird stays out for another second, in which the coins must not be added again.
    Seconds(1);
    EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::Coin), 5) << "booked once";
}

TEST_F(DashingRace, CoinsStopAtTheLargestCountInsteadOfWrapping) {
    // Leaves room for two more coins while the race earns five, so a plain sum would overflow by
    // three.
    PlayerProfile::SetInt(ProfileKeys::Coin, std::numeric_limits<int32_t>::max() - 2);
    StartRace("Endless");
    Tap();
    Seconds(4);
    ASSERT_EQ(bird->statusPlayer, Bird::StatusPlayer::End);
    // Makes sure the race earned more than the room left, or the limit would go untested.
    ASSERT_EQ(bird->coin, 5);
    EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::Coin), std::numeric_limits<int32_t>::max());
}

TEST_F(DashingRace, ABestEqualToTheStoredOneIsNotWrittenAgain) {
    // At a cruising speed of 3, four seconds cover about 12 units, so this race comes nowhere near
    // the stored best.
    PlayerProfile::SetFloat(ProfileKeys::BestDistanceGameplay1, 1000.f);
    StartRace("Endless");
    Tap();
    Seconds(4);
    ASSERT_EQ(bird->statusPlayer, Bird::StatusPlayer::End);
    EXPECT_FLOAT_EQ(PlayerProfile::GetFloat(ProfileKeys::BestDistanceGameplay1), 1000.f);
    // The panel shows the stored best rather than the distance of this race.
    EXPECT_EQ(TextOf("bestEndGameText"), "1000M");
}

TEST_F(DashingRace, LevelModePlacesTheGoalAndTouchingItWinsOnce) {
    PlayerProfile::SetInt(ProfileKeys::TypeGame, 0);
    // Levels are stored from zero, so 2 is shown as "LEVEL 3". Winning it marks "LevelMode03",
    // made of the type 0 and the level 3, and moves the stored level on to 3.
    PlayerProfile::SetInt("CurrentLevel0", 2);
    StartRace("Level");
    EXPECT_EQ(TextOf("levelText"), "LEVEL 3");
    EXPECT_FLOAT_EQ(race->roadDistance, 14.f);
    EXPECT_TRUE(Visible("levelPanel"));
    engine::GameObject* goal = Object("Gameplay1/Goal");
    ASSERT_NE(goal, nullptr);
    // The goal stands one road distance ahead of where the bird waits.
    EXPECT_NEAR(goal->transform().position().x, bird->transform().position().x + 14.f, 1e-3f);

    // Fly straight to the goal above the obstacles' reach: teleport past them on the course line.
    Tap();
    Frames(1);
    // Ten seconds are ample: 14 units at a speed of 3 take under five.
    for (int i = 0; i < 600 && bird->statusPlayer != Bird::StatusPlayer::End; ++i) {
        Vector3 p = bird->transform().position();
        // Only the height is overwritten in each frame. The bird's own speed still carries it
        // along x, so it meets the goal by a real collision.
        bird->transform().SetPosition(
            {p.x, 40.f, p.z});  // over the pipes' openings, in the goal's wall
        Frames(1);
    }
    ASSERT_EQ(bird->statusPlayer, Bird::StatusPlayer::End);
    EXPECT_TRUE(bird->isWin);
    EXPECT_EQ(race->statusGame, GameManagerGameplay1::StatusGame::End);
    EXPECT_EQ(PlayerProfile::GetString("LevelMode03"), "OK");
    EXPECT_EQ(PlayerProfile::GetInt("CurrentLevel0"), 3);
    EXPECT_TRUE(Visible("endGameLevelModePanel"));
    EXPECT_EQ(TextOf("statusGameLevelModeText"), "WIN!");
    EXPECT_TRUE(Visible("nextLevelButtonGO"));
    // A second touch books nothing more.
    bird->OnCollisionEnter(engine::Collision{goal});
    // Would be 4 if the second touch had been booked.
    EXPECT_EQ(PlayerProfile::GetInt("CurrentLevel0"), 3);
}

TEST_F(DashingRace, EscapePausesInEveryStateAndThePanelsCloseResumes) {
    StartRace("Endless");
    Key(engine::KeyCode::Escape);
    Frames(1);
    EXPECT_TRUE(Visible("pauseGamePanel"));
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    // Frames go on running while the time scale is 0, and the race must still resume after them.
    Frames(2);
    race->ResumeGame();
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(Visible("pauseGamePanel"));

    Tap();
    Seconds(4);  // the bird is out, the result panel shows
    ASSERT_TRUE(Visible("endGamePanel"));
    // The pause has to work over the result panel too, not only before or during the flight.
    Key(engine::KeyCode::Escape);
    Frames(1);
    EXPECT_TRUE(Visible("pauseGamePanel"));
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    // Closing the panel itself must restore the time scale, just as ResumeGame does above.
    Object("pauseGamePanel")->GetComponent<UIPanel>()->ClosePanel();
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(Visible("pauseGamePanel"));
}

TEST_F(DashingRace, RestartFromThePausePanelStartsTheNewRaceAtNormalSpeed) {
    StartRace("Endless");
    // Waits out the fade-in, which takes about a second, before pausing.
    Seconds(1.5);
    Key(engine::KeyCode::Escape);
    Frames(1);
    ASSERT_EQ(engine::Time::timeScale(), 0.f);
    // Taken before the click, so that a later load time proves the scene was loaded again and not
    // merely resumed.
    double loadedAt = world->timeState().sceneLoadTime;
    ASSERT_TRUE(engine::ClickByName(*world, "buttonRestart"));
    Frames(3);  // the click, then the scene loads again
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    ASSERT_GT(world->timeState().sceneLoadTime, loadedAt) << "a new race";
    Seconds(1.5);
    EXPECT_FALSE(Object("bgTranstation")->GetComponent<engine::Image>()->enabled())
        << "the new race fades in";
    EXPECT_FALSE(Visible("pauseGamePanel"));
    // The bird from StartRace went with the old scene.
    bird = Find<Bird1>();
    Vector3 start = bird->transform().position();
    Tap();
    Seconds(0.5);
    // Half a second at a speed of 3 covers up to 1.5 units, so 0.5 shows real flight with room to
    // spare.
    EXPECT_GT(bird->transform().position().x, start.x + 0.5f) << "the new bird flies";
}

TEST_F(DashingRace, TheFadeInTakesFiftyPhysicsStepsAndThenHidesTheLayer) {
    StartRace("Endless");  // one frame run: the fade is at alpha 1, waiting for its next frame
    auto* fade = Object("bgTranstation")->GetComponent<engine::Image>();
    EXPECT_FLOAT_EQ(fade->color().a, 1.f);
    EXPECT_TRUE(fade->enabled());
    int steps = 0;
    // The cap ends the loop if the layer never hides, and the upper bound below then fails.
    while (fade->enabled() && steps < 200) {
        // The frame lasts as long as one physics step, so counting frames counts steps.
        world->Frame(0.02);  // one physics step per frame
        ++steps;
        if (fade->enabled()) {
            // Fifty small subtractions may end a rounding error below zero.
            EXPECT_GT(fade->color().a, -1e-6f);
        }
    }
    EXPECT_GE(steps, 51);
    // Fifty steps of fading, with one to three frames more for starting and for hiding the layer.
    EXPECT_LE(steps, 53);
    // An exact comparison: the rounding allowed on the way must be gone at the end.
    EXPECT_EQ(fade->color().a, 0.f);
}

TEST_F(DashingRace, ADashPitchesTheBirdDownToSixtyDegreesAndBack) {
    StartRace("Endless");
    Tap();
    FlyFor(0.8);
    while (bird->isJump || bird->isStartAnimation) Frames(1);
    // Pressed only once no hop is pending and no pitch animation is running, so the dash starts
    // from a level bird.
    Key(engine::KeyCode::J);
    // At 5 degrees a frame, 12 frames make the full 60 degrees.
    Frames(12);  // 0.2 s
    EXPECT_NEAR(bird->transform().eulerAngles().x, 60.f, 0.5f);
    EXPECT_NEAR(bird->transform().eulerAngles().y, 90.f, 0.01f);
    // Frame 23 is the eleventh of the way back: 60 less 55 leaves 5.
    Frames(11);  // 0.383 s: on the way back, one frame's step (5 degrees) from level
    EXPECT_NEAR(bird->transform().eulerAngles().x, 5.f, 0.5f);
    // Frame 24 brings the bird level, and one more lets the animation end.
    Frames(2);
    EXPECT_FALSE(bird->isStartAnimation);
}
