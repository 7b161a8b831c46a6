// The long courses: the shaft's walls stay closed from the floor to the top of the course, and a
// course the bird has travelled a long way along keeps only what lies ahead and just behind, so
// a long race holds as many objects as a short one.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/types/Autopilots.h"
#include "game/types/TypesFixture.h"
#include "game/types/flying/Bird4.h"
#include "game/types/jumping1/Bird2.h"
#include "game/types/jumping1/ObjectGameplay2.h"
#include "game/types/jumping2/Bird3.h"
#include "game/types/shaft/DynamicMapGameplay3.h"

using namespace game;
using engine::Vector3;

namespace {

struct Span {
    float lo, hi;
};

// World bounds of a box collider along one axis.
Span Bounds(const engine::BoxCollider& box, int axis) {
    Span span{1e9f, -1e9f};
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 local =
            box.center + 0.5f * box.size *
                             Vector3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
        float v = box.transform().TransformPoint(local)[axis];
        span.lo = std::min(span.lo, v);
        span.hi = std::max(span.hi, v);
    }
    return span;
}

class CourseLength : public testing_support::TypesFixture {
  protected:
    // The heights that the solid wall beyond x = side * halfWidth leaves open, from `from` to
    // `to`: a bird can leave the shaft through each.
    std::vector<Span> OpeningsInWall(float side, float halfWidth, float from, float to) {
        std::vector<Span> wall;
        for (auto* box : world->FindObjectsOfType<engine::BoxCollider>()) {
            if (box->isTrigger || box->attachedRigidbody()) continue;
            Span x = Bounds(*box, 0);
            // Part of the wall: it stands against the inner face and reaches out past it.
            bool inWall = side > 0 ? x.lo >= halfWidth - 0.01f && x.lo < halfWidth + 0.5f
                                   : x.hi <= -halfWidth + 0.01f && x.hi > -halfWidth - 0.5f;
            if (inWall) wall.push_back(Bounds(*box, 1));
        }
        std::sort(wall.begin(), wall.end(), [](Span a, Span b) { return a.lo < b.lo; });
        std::vector<Span> open;
        float closedTo = from;
        for (Span s : wall) {
            if (s.lo > closedTo + 1e-3f && closedTo < to) open.push_back({closedTo, s.lo});
            closedTo = std::max(closedTo, s.hi);
        }
        if (closedTo < to) open.push_back({closedTo, to});
        return open;
    }

    // Carries the bird along the course at `speed`, out of reach of the water and of the pieces,
    // the way a player who never stops would.
    void Carry(Bird& bird, int axis, float speed, double seconds) {
        auto* body = bird.GetComponent<engine::Rigidbody>();
        body->isKinematic = true;
        int frames = static_cast<int>(seconds * 60.0);
        for (int i = 0; i < frames; ++i) {
            Vector3 at = bird.transform().position();
            at[axis] += speed / 60.f;
            bird.transform().SetPosition(at);
            Frames(1);
        }
    }
};

}  // namespace

TEST_F(CourseLength, TheShaftWallsAreClosedFromTheFloorToTheTopOfTheCourse) {
    struct Case {
        const char* scene;
        float halfWidth;
    };
    for (Case c : {Case{"Gameplay3", 4.3f}, Case{"Gameplay5", 4.5f}}) {
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(std::string(c.scene) + " seed " + std::to_string(seed));
            engine::Random::Seed(seed);
            world.reset();
            StartScene(c.scene);
            Frames(2);
            auto* map = Find<DynamicMapGameplay3>();
            float top = std::min(map->lastPosition1.y, map->lastPosition2.y);
            for (float side : {-1.f, 1.f}) {
                for (Span open : OpeningsInWall(side, c.halfWidth, -1.f, top))
                    ADD_FAILURE() << (side < 0 ? "left" : "right") << " wall open from " << open.lo
                                  << " to " << open.hi;
            }
        }
    }
}

TEST_F(CourseLength, AFlyingBirdThatPushesAgainstTheWallsStaysInTheShaft) {
    for (uint64_t seed : {1u, 3u, 5u}) {
        SCOPED_TRACE(seed);
        engine::Random::Seed(seed);
        world.reset();
        StartScene("Gameplay5");
        auto* bird = Find<Bird4>();
        testing_support::FlyingPilot pilot;
        // Aiming past one wall, then past the other, climbing all the while.
        float widest = 0.f;
        int frames = 0;
        for (; frames < 60 * 40 && bird->statusPlayer != Bird::StatusPlayer::End; ++frames) {
            pilot.Frame(*world, *bird, (frames / 300) % 2 == 0 ? -6.f : 6.f);
            Frames(1);
            widest = std::max(widest, std::abs(bird->transform().position().x));
        }
        EXPECT_LT(widest, 4.5f);
        EXPECT_GT(frames, 60 * 10) << "long enough against the walls";
    }
}

TEST_F(CourseLength, ALongRaceKeepsOnlyTheCourseNearTheBird) {
    struct Case {
        const char* scene;
        int axis;
        float speed;  // units a second along the course, faster than any player
        float kept;   // how far behind the bird's best the course stays
    };
    const Case cases[] = {
        {"Gameplay2", 0, 20.f, 30.f}, {"Gameplay3", 1, 12.f, 20.f}, {"Gameplay5", 1, 12.f, 20.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        world.reset();
        StartScene(c.scene);
        Bird* bird = world->FindObjectOfType<Bird>();
        ASSERT_NE(bird, nullptr);
        Carry(*bird, c.axis, c.speed, 10.0);
        size_t early = world->ObjectCount();
        Carry(*bird, c.axis, c.speed, 60.0);
        size_t late = world->ObjectCount();
        ASSERT_EQ(bird->statusPlayer, Bird::StatusPlayer::Playing);
        float reached = bird->transform().position()[c.axis];
        EXPECT_GT(reached, c.speed * 69.f);
        EXPECT_LE(late, early + early / 10) << "objects after 10 s and 70 s";

        // What lies ahead and just behind is all there; nothing further back is.
        float furthest = -1e9f, lowest = 1e9f;
        std::vector<engine::Transform*> pieces;
        for (auto* pad : world->FindObjectsOfType<ObjectGameplay2>())
            pieces.push_back(&pad->transform());
        if (auto* map = Find<DynamicMapGameplay3>()) {
            for (auto* root : world->RootObjects())
                if (root->name().rfind("Gameplay3/", 0) == 0) pieces.push_back(&root->transform());
            ASSERT_NE(map->bottom.Get(), nullptr);
            EXPECT_NEAR(map->bottom->position().y, reached - c.kept, 1.f) << "the floor rose";
        }
        ASSERT_FALSE(pieces.empty());
        for (auto* piece : pieces) {
            float at = piece->position()[c.axis];
            lowest = std::min(lowest, at);
            furthest = std::max(furthest, at);
        }
        EXPECT_GE(lowest, reached - c.kept - 0.01f);
        EXPECT_LT(lowest, reached - c.kept + 7.f) << "the course just behind the bird stays";
        EXPECT_GT(furthest, reached + 10.f) << "the course goes on ahead";
    }
}
