// "JUMPING 2" as a player finds it: from every ledge the course places there is a jump onto a
// higher one, the openings leave the bird room, and a player who looks one jump ahead climbs
// the real course well clear of the water.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/track/WaterMovement.h"
#include "game/types/ShaftPlanner.h"
#include "game/types/TypesFixture.h"
#include "game/types/jumping2/Bird3.h"
#include "game/types/shaft/DynamicMapGameplay3.h"

using namespace game;
using testing_support::Box2;
using testing_support::ShaftPlanner;

namespace {

// Reloads "Gameplay3" under fixed random seeds and judges the generated shaft by its geometry and
// by play. The geometric tests work on the flat Box2 outlines of the solids, while the climbing
// test lets ShaftPlanner choose each move and sends it to the real scene as key presses. Each
// round seeds the generator before it resets the world and starts the scene, because the course
// draws on it from then on. Pointers to the bird and the map are looked up again after each reset.
class ClimbingCourse : public testing_support::TypesFixture {};

}  // namespace

TEST_F(ClimbingCourse, EveryLedgeHasAWayOnFromWhereverTheBirdStands) {
    int ledges = 0;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random::Seed(seed);
        world.reset();
        StartScene("Gameplay3");
        Frames(2);
        auto* bird = Find<Bird3>();
        auto* map = Find<DynamicMapGameplay3>();
        ShaftPlanner planner = ShaftPlanner::Of(*world, *bird);
        // The lowest of the three positions is the limit, so a ledge is judged only where the
        // course has passed it on all counts.
        float top = std::min({map->lastPosition1.y, map->lastPosition2.y, map->lastPosition3.y});
        for (size_t i = 0; i < planner.boxes.size(); ++i) {
            const Box2& b = planner.boxes[i];
            // With top at 40, a ledge at 31 is judged and one at 33 is not, since what a jump from
            // there needs may lie above the limit.
            if (b.y1 - b.y0 > 1.5f || b.y1 > top - 8.f) continue;  // walls, and the top
            auto [lo, hi, wallLo, wallHi] = planner.StandingRange(i);
            // An empty range means the bird has no place to stand on this ledge.
            if (hi < lo) continue;
            // Both ends and the middle: the ends are where a jump has the least room on one side.
            for (float x : {lo, (lo + hi) / 2.f, hi}) {
                ++ledges;
                // The planner works with the bird's centre, which rests one radius above the
                // ledge's top.
                if (!planner.WayOn(x, b.y1 + planner.radius, i))
                    ADD_FAILURE() << "seed " << seed << ": no way on from x = " << x
                                  << " on the ledge at " << b.y1 << " (" << b.x0 << " .. " << b.x1
                                  << ")";
            }
        }
    }
    // Keeps the test from passing on an empty course: at three positions a ledge, this asks for at
    // least 334 ledges over the 20 seeds.
    EXPECT_GT(ledges, 1000);
}

TEST_F(ClimbingCourse, OpeningsBetweenPiecesLeaveTheBirdRoom) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random::Seed(seed);
        world.reset();
        StartScene("Gameplay3");
        Frames(2);
        auto* bird = Find<Bird3>();
        // One and a half times the scaled diameter, so a bird 0.8 wide would need 1.2.
        float room = 1.5f * 2.f * Bird3::kRadius * bird->firstScalePlayer;
        // What stands inside the shaft, whose floor spans it wall to wall.
        std::vector<Box2> boxes, solids = testing_support::SolidBoxes(*world);
        float inside = 0.f;
        // The floor is known by its top at height 0. If it ends at 4.3, inside is 4.29, and a wall
        // that begins at 4.3 is clipped to nothing and dropped below.
        for (const Box2& b : solids)
            if (std::abs(b.y1) < 0.01f) inside = std::max(inside, b.x1 - 0.01f);
        for (Box2 b : solids) {
            b.x0 = std::max(b.x0, -inside), b.x1 = std::min(b.x1, inside);
            if (b.x0 < b.x1) boxes.push_back(b);
        }
        // Without a floor inside stays 0, every box is clipped away and the pair check would have
        // nothing to test.
        ASSERT_GT(inside, 3.f);
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const Box2 &a = boxes[i], &b = boxes[j];
                // Each axis gives 0 where the boxes overlap, so boxes set apart by 0.3 and 0.4
                // have a gap of 0.5 between their corners.
                float dx = std::max({a.x0 - b.x1, b.x0 - a.x1, 0.f});
                float dy = std::max({a.y0 - b.y1, b.y0 - a.y1, 0.f});
                float gap = std::hypot(dx, dy);
                // Boxes that touch or overlap leave no opening, hence the lower bound.
                if (gap > 0.01f && gap < room)
                    ADD_FAILURE() << "seed " << seed << ": an opening of " << gap << " between ("
                                  << a.x0 << ".." << a.x1 << ", " << a.y0 << ".." << a.y1
                                  << ") and (" << b.x0 << ".." << b.x1 << ", " << b.y0 << ".."
                                  << b.y1 << ")";
            }
        }
    }
}

TEST_F(ClimbingCourse, APlayerWhoLooksOneJumpAheadClimbsClearOfTheWater) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        engine::Random::Seed(seed);
        world.reset();
        StartScene("Gameplay3");
        auto* bird = Find<Bird3>();
        auto* water = GameManagerGameplay1::Instance->waterMovement.Get();
        int jumps = 0, offPlan = 0;
        std::optional<float> thenAbove;
        // The cap on jumps ends the climb of a bird that gets no higher.
        while (bird->distance < 25.f && jumps < 40) {
            ASSERT_TRUE(RunUntil([&] { return bird->isReadyJump; }, 6.0)) << "never came to rest";
            ASSERT_EQ(bird->statusPlayer, Bird::StatusPlayer::Playing) << "caught by the water";
            // Built anew before each jump, so the plan uses the solids as they stand now.
            ShaftPlanner planner = ShaftPlanner::Of(*world, *bird);
            engine::Vector3 at = bird->transform().position();
            size_t ledge = planner.LedgeUnder(at.x, at.y);
            ASSERT_LT(ledge, planner.boxes.size());
            // The second of two moves goes on where the first was meant to lead.
            std::optional<testing_support::ShaftJump> jump;
            // The remembered height becomes a rise over the ledge the bird really stands on: 12
            // from a ledge at 10.5 asks for 1.5.
            if (thenAbove)
                jump = planner.Find(at.x, at.y, ledge, *thenAbove - planner.boxes[ledge].y1);
            // Falls back to a fresh plan when the bird landed where the second move can't be made.
            if (!jump) jump = planner.WayOn(at.x, at.y, ledge);
            ASSERT_TRUE(jump) << "no way on from (" << at.x << ", " << at.y << ")";
            thenAbove = jump->thenAbove;
            if (jump->swingFrames != 0) {
                // The sign of swingFrames picks the key and its size says how long to hold it.
                engine::KeyCode key =
                    jump->swingFrames > 0 ? engine::KeyCode::A : engine::KeyCode::D;
                world->input().KeyDown(key);
                Frames(std::abs(jump->swingFrames));
                world->input().KeyUp(key);
                Frames(1);
            }
            world->input().KeyDown(engine::KeyCode::H);
            Frames(jump->chargeFrames);
            world->input().KeyUp(engine::KeyCode::H);
            // Lets the jump get under way, so that the wait below doesn't take the readiness from
            // before it for a landing.
            Frames(5);
            ++jumps;
            ASSERT_TRUE(RunUntil([&] { return bird->isReadyJump; }, 6.0))
                << "never came to rest after jump " << jumps << " (" << jump->swingFrames << ", "
                << jump->chargeFrames << ") from (" << at.x << ", " << at.y << ") to "
                << planner.boxes[jump->ledge].y1 << "; now at (" << bird->transform().position().x
                << ", " << bird->transform().position().y << ")";
            engine::Vector3 now = bird->transform().position();
            // Both indices refer to the same planner's boxes, so they can be compared. A miss is
            // only counted, as the next round plans from wherever the bird came down.
            if (planner.LedgeUnder(now.x, now.y) != jump->ledge) ++offPlan;
        }
        EXPECT_GE(bird->distance, 25.f);
        // Whole division: ten jumps allow three misses.
        EXPECT_LE(offPlan, jumps / 3) << "the planner's jumps land where it aimed";
        EXPECT_LT(water->transform().position().y, bird->transform().position().y - 8.f);
    }
}
