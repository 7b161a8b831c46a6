// The "JUMPING 2" bird in its own scene: getting ready on a ledge, the pointer swinging about the
// pivot, the H key, and the push along the pointer.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/track/WaterMovement.h"
#include "game/types/TypesFixture.h"
#include "game/types/jumping2/Bird3.h"

using namespace game;
using engine::Vector3;

namespace {

class OrbitBird : public testing_support::TypesFixture {
  protected:
    Bird3* bird = nullptr;

    void SetUp() override {
        TypesFixture::SetUp();
        StartScene("Gameplay3");
        bird = Find<Bird3>();
        ASSERT_NE(bird, nullptr);
    }
    int Animation() { return bird->GetComponent<engine::Animator>()->GetInteger("animation"); }
    engine::Transform* Pointer() { return bird->direction.Get(); }
    Vector3 Pivot() { return bird->pointToAround->position(); }
    bool WaitReady() {
        return RunUntil([&] { return bird->isReadyJump; }, 3.0);
    }
};

}  // namespace

TEST_F(OrbitBird, BecomesReadyOnlyAfterRestingAndShowsThePointerStraightUp) {
    EXPECT_FALSE(bird->isReadyJump) << "ready only through the rest detection";
    ASSERT_TRUE(WaitReady());
    EXPECT_GT(bird->timeReady, Bird3::kRestTime);
    EXPECT_EQ(Animation(), 1);
    EXPECT_TRUE(Pointer()->gameObject().activeSelf());
    EXPECT_EQ(Pointer()->localPosition(), Bird3::kIndicatorRestPosition);
    EXPECT_NEAR(Pointer()->up().y, 1.f, 1e-6f);
}

TEST_F(OrbitBird, ThePointerSwingsAboutThePivotKeepingItsDistance) {
    ASSERT_TRUE(WaitReady());
    float reach = glm::length(Pointer()->position() - Pivot());
    world->input().KeyDown(engine::KeyCode::D);
    Frames(30);  // 0.5 s at 60 degrees a second
    world->input().KeyUp(engine::KeyCode::D);
    Frames(1);
    float angle = bird->speedRotateAround * 0.5f * engine::Math::kDeg2Rad;
    // About +z: the pointer leans towards -x, which the camera in front shows on the right.
    EXPECT_NEAR(Pointer()->up().x, -std::sin(angle), 1e-3f);
    EXPECT_NEAR(Pointer()->up().y, std::cos(angle), 1e-3f);
    Vector3 arm = Pointer()->position() - Pivot();
    EXPECT_NEAR(glm::length(arm), reach, 1e-3f);
    EXPECT_NEAR(arm.x / reach, -std::sin(angle), 1e-3f);

    // A left swipe held down swings back the other way, about -z.
    Down(960, 540);
    Frames(1);
    Move(900, 540);
    Frames(30);
    EXPECT_EQ(bird->typeInput, Bird3::TypeInput::Rotate);
    EXPECT_NEAR(Pointer()->up().x, 0.f, 0.02f);
    Up();
    Frames(1);
}

TEST_F(OrbitBird, TheHKeyChargesBeforeTheBirdIsReadyButItsReleaseCountsOnlyWhenReady) {
    ASSERT_FALSE(bird->isReadyJump);
    world->input().KeyDown(engine::KeyCode::H);
    Frames(1);
    EXPECT_EQ(bird->statusJump, Bird3::StatusJump::Jump);
    world->input().KeyUp(engine::KeyCode::H);
    Frames(1);
    ASSERT_FALSE(bird->isReadyJump);
    EXPECT_EQ(bird->statusJump, Bird3::StatusJump::Jump)
        << "let go while not ready: still charging";

    ASSERT_TRUE(WaitReady());
    float charged = bird->timeJump;
    world->input().KeyDown(engine::KeyCode::H);
    Frames(20);
    EXPECT_GT(bird->timeJump, charged) << "the same charge carries on";
    world->input().KeyUp(engine::KeyCode::H);
    Frames(2);
    EXPECT_EQ(bird->statusJump, Bird3::StatusJump::Start) << "released while ready: pushed";
    EXPECT_EQ(Animation(), 14);
    EXPECT_FALSE(Pointer()->gameObject().activeSelf());
}

TEST_F(OrbitBird, ThePushFollowsThePointerAndTheFirstOneStartsTheWater) {
    auto* race = GameManagerGameplay1::Instance.Get();
    ASSERT_TRUE(WaitReady());
    world->input().KeyDown(engine::KeyCode::A);
    Frames(20);
    world->input().KeyUp(engine::KeyCode::A);
    Frames(1);
    Vector3 aim = Pointer()->up();
    EXPECT_FALSE(race->waterMovement->isStart);
    HoldFrames(12 + 30);  // 0.2 s deciding, then half a second of charge
    EXPECT_TRUE(race->waterMovement->isStart) << "the first push starts the water";
    auto* body = bird->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(RunUntil([&] { return glm::length(body->velocity) > 2.f; }, 0.1));
    // One physics step of push, on top of gravity and the sinking of the squashed bird.
    Vector3 v = body->velocity;
    float m = bird->GetComponent<engine::Rigidbody>()->mass;
    EXPECT_NEAR(glm::dot(glm::normalize(v), aim), 1.f, 0.01f);
    EXPECT_NEAR(glm::length(v), bird->forceJump * 0.02f / m, 0.45f);
    EXPECT_NEAR(bird->forceJump, 600.f, 20.f);
}
