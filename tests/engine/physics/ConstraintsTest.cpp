// Rotation constraints under an off-centre hit, and releasing them at run time the way a bird's
// End handling does.
#include "PhysicsFixture.h"

using namespace physics_test;

namespace {

class OffCentreHit : public PhysicsTest {
  protected:
    // A floating crate, struck above its centre by a heavy ball flying along +x.
    Rigidbody* Crate() {
        GameObject* object = Box("crate", {0, 0, 0}, {1, 1, 1});
        auto* crate = object->AddComponent<Rigidbody>();
        crate->useGravity = false;
        return crate;
    }

    void Strike() {
        Rigidbody* ball = Ball("ball", crate->transform().position() + Vector3(-3, 0.4f, 0), 0.2f);
        ball->useGravity = false;
        ball->mass = 5.f;
        ball->velocity = {10, 0, 0};
        Steps(30);
        world.DestroyImmediate(&ball->gameObject());
    }

    float TurnedDegrees() const {
        return Math::Angle(crate->transform().rotation(), Math::Identity());
    }

    Rigidbody* crate = Crate();
};

}  // namespace

TEST_F(OffCentreHit, FrozenRotationStaysUprightAndReleasedItTumbles) {
    crate->constraints = RigidbodyConstraints::FreezeRotation;
    Strike();
    EXPECT_GT(crate->velocity.x, 1.f);  // the hit landed
    EXPECT_NEAR(TurnedDegrees(), 0.f, 1e-3f);
    EXPECT_EQ(crate->angularVelocity, Vector3(0.f));

    crate->constraints = RigidbodyConstraints::None;
    crate->velocity = Vector3(0.f);
    Strike();
    EXPECT_GT(TurnedDegrees(), 5.f);
    // Struck above the centre while flying along +x: it turns about z, nose down.
    EXPECT_LT(crate->angularVelocity.z, -0.1f);
}

TEST_F(OffCentreHit, FreezingOneAxisLeavesTheOthersFree) {
    crate->constraints = RigidbodyConstraints::FreezeRotationZ;
    Strike();
    EXPECT_EQ(crate->angularVelocity.z, 0.f);
    EXPECT_NEAR(TurnedDegrees(), 0.f, 1e-3f);  // the only turn this hit gives is about z

    crate->transform().SetPosition({0, 0, 0});
    crate->constraints =
        RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY;
    crate->velocity = Vector3(0.f);
    Strike();
    EXPECT_LT(crate->angularVelocity.z, -0.1f);
}
