// The "JUMPING 1" bird in its own scene: what a hold means, the charge and its squash, the push,
// the camera that rides along while aiming, and getting ready again after a landing.
#include <gtest/gtest.h>

#include "engine/core/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "game/race/CameraFollow.h"
#include "game/types/TypesFixture.h"
#include "game/types/jumping1/Bird2.h"
#include "game/types/jumping1/GameManagerGameplay2.h"

using namespace game;
using engine::Vector3;

namespace {

// Drives the real bird of "Gameplay2" with pointer and key input and checks how a hold becomes a
// turn or a charge, what the charge does to forces and shape, and when the bird may jump again.
// SetUp loads the scene and finds the bird and the race, so each test begins with a bird standing
// ready. Most jumps go through ChargeFor, which leaves the pointer down, then Up, then some frames
// for the push, and WaitReady for the landing. The camera is followed through its parent: while it
// rides along, it is a child of the bird.
class Jumping1Bird : public testing_support::TypesFixture {
  protected:
    Bird2* bird = nullptr;
    GameManagerGameplay2* race = nullptr;

    void SetUp() override {
        TypesFixture::SetUp();
        StartScene("Gameplay2");
        bird = Find<Bird2>();
        race = GameManagerGameplay2::Instance.Get();
        ASSERT_NE(bird, nullptr);
        ASSERT_NE(race, nullptr);
    }
    // The camera rides along by being made a child of the bird, so its parent alone tells whether
    // it is attached.
    engine::Transform* CameraParent() { return race->cameraFollow->transform().parent(); }
    bool Attached() { return CameraParent() == &bird->transform(); }
    int Animation() { return bird->GetComponent<engine::Animator>()->GetInteger("animation"); }
    float Radius() { return bird->GetComponent<engine::SphereCollider>()->radius; }
    Vector3 Velocity() { return bird->GetComponent<engine::Rigidbody>()->velocity; }
    bool IndicatorShown() {
        return bird->transform().GetChild(Bird2::kReadyIndicatorChild)->gameObject().activeSelf();
    }
    // Holds the pointer still until the charge has run for `seconds`.
    void ChargeFor(float seconds) {
        Down();
        // A press first counts as turning, and the charge begins only once the hold has passed 0.2
        // s; `timeJump` is therefore waited for separately, after the state has changed.
        ASSERT_TRUE(RunUntil([&] { return bird->statusJump == Bird2::StatusJump::Jump; }, 1.0));
        // The small allowance is for rounding: many frame times added up can end just below the
        // wanted value, which would cost a whole extra frame of charge. The pointer is still down
        // on return, so the caller decides when to let go.
        ASSERT_TRUE(RunUntil([&] { return bird->timeJump >= seconds - 1e-4f; }, 2.0));
    }
    bool WaitReady(double seconds = 4.0) {
        // Asks for the standing animation as well as the flag, so the wait ends with a bird that
        // has both settled and been marked ready. It gives false when the time runs out, which
        // callers turn into a failure.
        return RunUntil([&] { return bird->isReadyJump && Animation() == 1; }, seconds);
    }
};

}  // namespace

TEST_F(Jumping1Bird, ATapOnlyAttachesAndDetachesTheCameraAndNeverCharges) {
    EXPECT_TRUE(bird->isReadyJump);
    EXPECT_FALSE(Attached());
    Down();
    Frames(1);
    EXPECT_EQ(bird->typeInput, Bird2::TypeInput::Rotate);
    EXPECT_TRUE(Attached()) << "a press while the hold counts as turning takes the camera along";
    Frames(10);  // 0.18 s held, under the 0.2 s that makes a hold a charge
    Up();
    Frames(1);
    EXPECT_FALSE(Attached());
    EXPECT_EQ(bird->statusJump, Bird2::StatusJump::Start);
    EXPECT_EQ(bird->timeHoldMouse, 0.f);
    Frames(30);
    EXPECT_EQ(Velocity(), Vector3(0.f)) << "nothing pushed the bird";
}

TEST_F(Jumping1Bird, ASidewaysSwipeHeldDownKeepsTurningAndNeverCharges) {
    float yaw = bird->transform().eulerAngles().y;
    Down(960, 540);
    Frames(1);
    Move(900, 540);  // 60 pixels left: a left swipe
    Frames(60);
    EXPECT_EQ(bird->typeInput, Bird2::TypeInput::Rotate) << "past 0.2 s, still turning";
    EXPECT_EQ(bird->statusJump, Bird2::StatusJump::Start);
    float turned = yaw - bird->transform().eulerAngles().y;
    // Turning left lowers the yaw, hence old minus new. Of the 60 frames after the pointer moved,
    // 59 are counted as turning, and the allowance of one degree covers the edges.
    EXPECT_NEAR(turned, bird->speedRotate * 59.f / 60.f, 1.f);
    EXPECT_TRUE(Attached());
    // The camera turned with the bird: it is still straight behind it.
    Vector3 behind = race->cameraFollow->transform().position() - bird->transform().position();
    // The height is dropped before normalizing, since the camera also sits above the bird; -1 then
    // means exactly opposite to the way the bird faces.
    EXPECT_NEAR(
        glm::dot(glm::normalize(Vector3(behind.x, 0, behind.z)), bird->transform().forward()), -1.f,
        1e-3f);
    Up();
    Frames(1);
    EXPECT_FALSE(Attached()) << "releasing a turn lets the camera go";
}

TEST_F(Jumping1Bird, HalfASecondOfChargeSetsTheForcesAndTheSquash) {
    ChargeFor(0.5f);
    // The charge can end up to a frame late, so the formulas below use the time really reached. At
    // exactly 0.5 they give forces of 375 and 550, a height of 1.875 and a radius of 0.085.
    float t = bird->timeJump;
    EXPECT_NEAR(t, 0.5f, 1.f / 60.f);
    EXPECT_FLOAT_EQ(bird->forceX, 150.f + t * 450.f);
    EXPECT_FLOAT_EQ(bird->forceY, 300.f + t * 500.f);
    EXPECT_FLOAT_EQ(bird->transform().localScale().y, 3.f - 2.25f * t);
    EXPECT_FLOAT_EQ(bird->transform().localScale().x, 3.f);
    EXPECT_FLOAT_EQ(Radius(), 0.13f - 0.09f * t);
    EXPECT_EQ(bird->statusJump, Bird2::StatusJump::Jump);

    Up();
    Frames(1);
    EXPECT_EQ(bird->statusJump, Bird2::StatusJump::Start) << "released at rest: pushed at once";
    // The ball is back to full size at once, while the body's height is only checked again after
    // the flight.
    EXPECT_FLOAT_EQ(Radius(), 0.13f);
    EXPECT_FALSE(IndicatorShown());
    EXPECT_TRUE(Attached()) << "a charged hold leaves the camera on the bird";
    Frames(3);
    float m = bird->GetComponent<engine::Rigidbody>()->mass;
    // The force acts for a single physics step of 0.02 s, so the speed gained is force * 0.02 /
    // mass, here along +x.
    EXPECT_NEAR(Velocity().x, bird->forceX * 0.02f / m, 0.3f);
    EXPECT_GT(Velocity().y, 0.f);
    EXPECT_EQ(Animation(), 14);
    ASSERT_TRUE(WaitReady());
    EXPECT_NEAR(bird->distance, 5.5f, 1.f) << "half a second of charge reaches the first platform";
    EXPECT_FLOAT_EQ(bird->transform().localScale().y, 3.f) << "stretched back in the air";
}

TEST_F(Jumping1Bird, AChargeHeldPastOneSecondGoesByItselfWithItsLastForces) {
    // Stops just short of the limit; the three frames that follow, 0.05 s, carry the charge past
    // one second with no release.
    ChargeFor(0.99f);
    Frames(3);  // the button is still down
    EXPECT_EQ(bird->statusJump, Bird2::StatusJump::Start) << "released itself and pushed";
    // A full second would give 150 + 450 = 600 and 300 + 500 = 800. The lower bounds show that the
    // forces come from the last frames of the charge and were not reset when it ended.
    EXPECT_GT(bird->forceX, 590.f);
    EXPECT_LE(bird->forceX, 600.f);
    EXPECT_GT(bird->forceY, 790.f);
    EXPECT_LE(bird->forceY, 800.f);
    EXPECT_GT(Velocity().y, 4.f);
    // At one second the height is 3 - 2.25 = 0.75.
    EXPECT_NEAR(bird->firstScaleY, 0.75f, 0.05f) << "squashed to a quarter of its height";
    Up();
}

TEST_F(Jumping1Bird, AReleaseInTheAirIsIgnored) {
    ChargeFor(0.3f);
    Up();
    Frames(5);
    ASSERT_EQ(Animation(), 14);
    // Only the forward speed is compared later, because gravity keeps changing the upward one.
    Vector3 before = Velocity();
    // A whole hold, long enough to count as a charge, while flying.
    HoldFrames(20);
    EXPECT_EQ(bird->statusJump, Bird2::StatusJump::Start);
    EXPECT_NEAR(Velocity().x, before.x, 0.05f) << "no second push in the air";
    // The H key is the other way to charge, so it must be just as useless in the air.
    Key(engine::KeyCode::H);
    Frames(2);
    EXPECT_NEAR(Velocity().x, before.x, 0.05f);
}

TEST_F(Jumping1Bird, LandingMakesTheBirdReadyAgainAndTheNextJumpGoes) {
    ChargeFor(0.5f);
    Up();
    Frames(2);
    EXPECT_FALSE(bird->isReadyJump);
    EXPECT_FALSE(IndicatorShown());
    ASSERT_TRUE(WaitReady());
    EXPECT_TRUE(bird->onceTimeStartJump);
    EXPECT_TRUE(IndicatorShown());
    EXPECT_EQ(bird->timeHoldMouse, 0.f);
    // Distance keeps what the first jump earned, so the second has to be measured from here. The
    // margin of 0.5 asks for clearly more than the same spot.
    float landed = bird->distance;
    ChargeFor(0.4f);
    Up();
    Frames(10);
    EXPECT_GT(bird->distance, landed + 0.5f) << "the second jump left";
}

TEST_F(Jumping1Bird, HoldingThroughALandingStartsAFreshTurnThenAFreshCharge) {
    ChargeFor(0.4f);
    Up();
    Frames(5);
    Down();  // held from the air through the landing
    ASSERT_TRUE(WaitReady());
    // The hold time starts again at the landing. If the time in the air counted, the bird would
    // charge at once, with no chance to turn first.
    EXPECT_EQ(bird->timeHoldMouse, 0.f);
    Frames(1);
    EXPECT_EQ(bird->typeInput, Bird2::TypeInput::Rotate);
    // Half a second is ample for the 0.2 s of turning that must pass again before the charge.
    ASSERT_TRUE(RunUntil([&] { return bird->statusJump == Bird2::StatusJump::Jump; }, 0.5));
    Up();
}

TEST_F(Jumping1Bird, KeysAimAndChargeOnlyWhileReady) {
    float yaw = bird->transform().eulerAngles().y;
    world->input().KeyDown(engine::KeyCode::D);
    Frames(30);
    EXPECT_TRUE(Attached());
    world->input().KeyUp(engine::KeyCode::D);
    Frames(1);
    EXPECT_FALSE(Attached());
    // Thirty frames are half a second, so the turn is half of `speedRotate`; D raises the yaw, the
    // opposite of the left swipe.
    EXPECT_NEAR(bird->transform().eulerAngles().y - yaw, bird->speedRotate * 0.5f, 0.5f);

    world->input().KeyDown(engine::KeyCode::H);
    Frames(20);
    EXPECT_EQ(bird->statusJump, Bird2::StatusJump::Jump);
    world->input().KeyUp(engine::KeyCode::H);
    Frames(5);
    EXPECT_EQ(Animation(), 14);
    // In the air the keys count for nothing.
    yaw = bird->transform().eulerAngles().y;
    world->input().KeyDown(engine::KeyCode::A);
    Frames(10);
    world->input().KeyUp(engine::KeyCode::A);
    // With the bird ready, half a second of a key turned it by half of `speedRotate`, so ten
    // frames of A would show here if they counted.
    EXPECT_FLOAT_EQ(bird->transform().eulerAngles().y, yaw);
}

TEST_F(Jumping1Bird, APlayerWhoseBirdIsOutWatchesAnotherFromItsAnchor) {
    // Another player's bird, as the room would place it: child 7 is the view to watch it from.
    engine::GameObject* other = world->CreateObject("OtherBird");
    other->transform().SetPosition({30.f, -3.6f, 2.f});
    // Eight children are made so that index 7, the anchor, exists.
    for (int i = 0; i < 8; ++i) world->CreateObject("Child", &other->transform());
    engine::Transform* anchor = other->transform().GetChild(Bird2::kSpectatingAnchorChild);
    anchor->SetLocalPosition({-4.f, 2.f, 0.f});
    anchor->SetLocalEulerAngles({15.f, 90.f, 0.f});

    CameraFollow* camera = race->cameraFollow.Get();
    camera->target = &other->transform();
    Frames(2);
    // Having another bird as its target is not enough: the camera takes the anchor's place only
    // once its own bird is out.
    EXPECT_NE(camera->transform().position(), anchor->position()) << "own bird still racing";

    bird->statusPlayer = Bird::StatusPlayer::End;
    Frames(2);
    camera->target = &other->transform();  // the offline End let go of the camera
    Frames(1);
    EXPECT_EQ(camera->transform().position(), anchor->position());
    EXPECT_LT(engine::Math::Angle(camera->transform().rotation(), anchor->rotation()), 0.01f);
    // The offset is kept relative to the watched bird. That bird is only moved, never turned or
    // scaled, so it comes to the anchor's local (-4, 2, 0).
    EXPECT_EQ(camera->cameraOffset, anchor->position() - other->transform().position());
}

TEST_F(Jumping1Bird, TheGoalLetsGoOfTheCameraTheBirdCarriesAfterAChargedJump) {
    ChargeFor(0.4f);
    Up();
    Frames(10);
    // Without this the test would prove nothing, since a camera that was never attached could not
    // be let go.
    ASSERT_TRUE(Attached());
    engine::GameObject* goal = world->CreateObject("Goal");
    goal->SetTag("Goal");
    // The collision is handed to the bird directly, so the test does not depend on a jump that
    // reaches a goal; the tag set above marks the object as one.
    bird->OnCollisionEnter(engine::Collision{goal});
    EXPECT_EQ(race->statusGame, GameManagerGameplay2::StatusGame::End);
    EXPECT_FALSE(Attached());
    EXPECT_EQ(race->cameraFollow->target, nullptr);
    Vector3 view = race->cameraFollow->transform().position();
    Seconds(2);  // the bird tumbles down; the view stays
    // Compared exactly: a camera still parented to the bird would be carried along by its fall.
    EXPECT_EQ(race->cameraFollow->transform().position(), view);
}
