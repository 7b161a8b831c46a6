// Rotation conventions, hierarchy and re-parenting.
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

namespace {
// Compares each component with the same absolute tolerance, as rotations leave small rounding
// errors.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}  // namespace

TEST(Transform, BirdFacingPlusXHasYaw90) {
    World world;
    Transform& t = world.CreateObject("bird")->transform();
    // At rest forward is +z and right is +x. A quarter turn about y takes forward to +x and right
    // to -z, and leaves up alone.
    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.forward(), {1, 0, 0});
    ExpectNear(t.up(), {0, 1, 0});
    ExpectNear(t.right(), {0, 0, -1});
    // A positive pitch tips the nose down.
    t.SetEulerAngles({30, 90, 0});
    EXPECT_LT(t.forward().y, 0.f);
    EXPECT_GT(t.forward().x, 0.f);
}

TEST(Transform, EulerOrderIsZThenXThenY) {
    // Z first, then X, then Y, all about the fixed world axes.
    Quaternion expected = Math::AngleAxis(40, {0, 1, 0}) * Math::AngleAxis(30, {1, 0, 0}) *
                          Math::AngleAxis(20, {0, 0, 1});
    Quaternion q = Math::Euler(30, 40, 20);
    // A quaternion and its negative stand for the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.f, 1e-5f);
}

TEST(Transform, EulerAnglesRoundTripIntoZeroTo360) {
    // Negative angles come back with a full turn added: -10 as 350 and -45 as 315.
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}}, {{-10, 90, 0}, {350, 90, 0}}, {{60, 90, 0}, {60, 90, 0}},
        {{0, -45, 0}, {0, 315, 0}},   {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        // The tolerance is in degrees, and wider than the default because the angles pass through
        // a quaternion and back.
        ExpectNear(Math::EulerAngles(Math::Euler(c.in)), c.out, 2e-3f);
    }
}

TEST(Transform, ChildFollowsParentAndReparentingKeepsWorldPlacement) {
    World world;
    GameObject* parent = world.CreateObject("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = world.CreateObject("child", &parent->transform());
    child->transform().SetLocalPosition(
        {0, 0, 1});  // one local unit forward = 2 world units along +x
    // Local +z is doubled by the scale and turned to +x by the yaw, so 10 + 2 = 12.
    ExpectNear(child->transform().position(), {12, 0, 0});
    EXPECT_EQ(parent->transform().GetChild(0), &child->transform());
    // An index past the last child gives null.
    EXPECT_EQ(parent->transform().GetChild(1), nullptr);

    child->transform().SetParent(nullptr);
    ExpectNear(child->transform().position(), {12, 0, 0});
    // The parent's scale and yaw move into the child's own values, so it looks the same without a
    // parent.
    ExpectNear(child->transform().localScale(), {2, 2, 2});
    ExpectNear(child->transform().eulerAngles(), {0, 90, 0}, 1e-3f);

    child->transform().SetParent(&parent->transform());
    ExpectNear(child->transform().position(), {12, 0, 0});
    // Going back under the parent restores the original local offset.
    ExpectNear(child->transform().localPosition(), {0, 0, 1});
}

TEST(Transform, RotateAroundAPointMovesAndTurns) {
    World world;
    Transform& t = world.CreateObject("orbiter")->transform();
    t.SetPosition({1, 0, 0});
    // A quarter turn about +z takes (1, 0, 0) to (0, 1, 0) and turns the object itself by the same
    // 90 degrees.
    t.RotateAround({0, 0, 0}, {0, 0, 1}, 90);
    ExpectNear(t.position(), {0, 1, 0});
    ExpectNear(t.eulerAngles(), {0, 0, 90}, 1e-3f);
}

TEST(Transform, ParentCannotBecomeItsOwnDescendant) {
    World world;
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b", &a->transform());
    // The call would close a loop in the hierarchy, so it is refused and both parent links stay as
    // they were.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().parent(), &a->transform());
}
