// Forces, velocity writes, gravity and drag over single fixed steps.
#include "PhysicsFixture.h"

using namespace physics_test;

namespace {
constexpr float kStep = static_cast<float>(TimeState::kFixedStep);

// Checks axis by axis without stopping, so a single failing run shows which axes are off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}  // namespace

TEST_F(PhysicsTest, ContinuousForceActsDuringTheNextStepOnly) {
    Rigidbody* ball = Ball("ball", {0, 10, 0});
    ball->useGravity = false;
    ball->mass = 2.f;
    Steps(1);

    // Two forces before one step add up: Δv = (F1 + F2) × step / mass.
    ball->AddForce({10, 0, 0});
    ball->AddForce({0, 4, 0});
    Steps(1);
    // With a step of 0.02 s this is (10, 4, 0) × 0.02 / 2 = (0.1, 0.04, 0).
    ExpectNear(ball->velocity, Vector3(10, 4, 0) * kStep / 2.f);

    // No force is added before this step; one that lingered would double the velocity to (0.2,
    // 0.08, 0).
    Steps(1);
    ExpectNear(ball->velocity, Vector3(10, 4, 0) * kStep / 2.f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
    // The expected x values come to 0.03, 0.06, 1.5 and 3: the first two modes scale with the
    // step, and only Force and Impulse divide by the mass.
    struct Case {
        ForceMode mode;
        Vector3 expected;  // for (3, 0, 0) on a 2 kg body
    } cases[] = {
        {ForceMode::Force, {3 * kStep / 2, 0, 0}},
        {ForceMode::Acceleration, {3 * kStep, 0, 0}},
        {ForceMode::Impulse, {1.5f, 0, 0}},
        {ForceMode::VelocityChange, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody* ball = Ball("ball", {0, 10, 0});
        ball->useGravity = false;
        ball->mass = 2.f;
        ball->AddForce({3, 0, 0}, c.mode);
        Steps(1);
        ExpectNear(ball->velocity, c.expected);
        world.DestroyImmediate(&ball->gameObject());
    }
}

TEST_F(PhysicsTest, GravityPullsOnlyBodiesThatUseIt) {
    Rigidbody* falling = Ball("falling", {0, 10, 0});
    Rigidbody* floating = Ball("floating", {5, 10, 0});
    floating->useGravity = false;
    Steps(10);
    // 9.81 × 10 × 0.02 = 1.962 units per second; the wider tolerance leaves room for rounding over
    // ten steps.
    EXPECT_NEAR(falling->velocity.y, -9.81f * 10 * kStep, 1e-4f);
    EXPECT_LT(falling->transform().position().y, 10.f);
    EXPECT_EQ(floating->velocity, Vector3(0.f));
    EXPECT_EQ(floating->transform().position(), Vector3(5, 10, 0));

    // Gravity set on the world reaches bodies already falling.
    world.Module<PhysicsWorld>().SetGravity({0, 0, 0});
    Vector3 before = falling->velocity;
    // Without gravity the ball must keep falling at its 1.962 units per second, neither faster nor
    // stopped.
    Steps(5);
    ExpectNear(falling->velocity, before, 1e-4f);
}

TEST_F(PhysicsTest, WrittenVelocityCarriesIntoTheStepAndDragSlowsIt) {
    Rigidbody* ball = Ball("ball", {0, 10, 0});
    ball->useGravity = false;
    ball->velocity = {10, 0, 0};
    Steps(1);
    ExpectNear(ball->velocity, {10, 0, 0});
    EXPECT_NEAR(ball->transform().position().x, 10 * kStep, 1e-5f);

    ball->drag = 1.f;
    Steps(1);
    // 10 / 1.02 is about 9.804; multiplying by 1 - 0.02 instead would give 9.8 and miss the
    // tolerance.
    ExpectNear(ball->velocity, {10 / (1 + kStep), 0, 0}, 1e-4f);
}

TEST_F(PhysicsTest, FrozenPositionAxisHoldsAgainstGravityAndWrites) {
    Rigidbody* ball = Ball("ball", {0, 10, 0});
    ball->constraints = RigidbodyConstraints::FreezePositionY;
    ball->velocity = {1, 5, 0};
    Steps(10);
    EXPECT_FLOAT_EQ(ball->transform().position().y, 10.f);
    // The 5 written above must read back as exactly zero, not just be left out of the movement.
    EXPECT_EQ(ball->velocity.y, 0.f);
    EXPECT_NEAR(ball->transform().position().x, 10 * kStep, 1e-4f);
}
