// "FLYING 2" as players find it: there is always a way up past the shelves, a rhythm held without
// looking is caught by the water within a minute, and a player who watches the shelves and
// weaves past them stays ahead of it.
#include <gtest/gtest.h>

#include "game/race/GameManagerGameplay1.h"
#include "game/track/WaterMovement.h"
#include "game/types/Autopilots.h"
#include "game/types/ShaftPlanner.h"
#include "game/types/TypesFixture.h"
#include "game/types/flying/Bird4.h"
#include "game/types/flying/FlyingBirdTemplate.h"
#include "game/types/shaft/DynamicMapGameplay3.h"

using namespace game;

namespace {

class FlyingShaft : public testing_support::TypesFixture {
  protected:
    // Holds the left and right halves in turn, `period` seconds each, sliding the thumb across;
    // the seconds until the bird is out, or `limit` when it is still flying then.
    double BlindRhythm(double period, double limit) {
        auto* bird = Find<Bird4>();
        int frames = static_cast<int>(limit * 60.0), each = static_cast<int>(period * 60.0);
        Down(480.f, 540.f);
        for (int i = 0; i < frames; ++i) {
            if (bird->statusPlayer == Bird::StatusPlayer::End) return i / 60.0;
            if (i % each == 0) Move((i / each) % 2 == 0 ? 480.f : 1440.f, 540.f);
            Frames(1);
        }
        return limit;
    }
};

}  // namespace

TEST_F(FlyingShaft, TheShaftAlwaysLeavesTheBirdAWayUp) {
    // The free room of the shaft on a grid: a cell is free when the bird, with room to spare,
    // fits there; a way up is a run of free cells from the floor to the top of the course.
    const float cell = 0.1f, halfWidth = 4.5f, room = content::kFlyingBirdRadius + 0.15f;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::Seed(seed);
        world.reset();
        StartScene("Gameplay5");
        Frames(2);
        auto* map = Find<DynamicMapGameplay3>();
        float top = std::min({map->lastPosition1.y, map->lastPosition2.y, map->lastPosition3.y});
        int columns = static_cast<int>(2.f * halfWidth / cell), rows = static_cast<int>(top / cell);
        std::vector<char> blocked(static_cast<size_t>(columns * rows), 0);
        auto at = [&](int c, int r) { return static_cast<size_t>(r * columns + c); };
        for (const testing_support::Box2& b : testing_support::SolidBoxes(*world)) {
            for (int r = std::max(0, static_cast<int>((b.y0 - room) / cell));
                 r < std::min(rows, static_cast<int>((b.y1 + room) / cell) + 1); ++r) {
                for (int c = 0; c < columns; ++c) {
                    float x = -halfWidth + (c + 0.5f) * cell, y = (r + 0.5f) * cell;
                    float dx = std::max({b.x0 - x, 0.f, x - b.x1});
                    float dy = std::max({b.y0 - y, 0.f, y - b.y1});
                    if (dx * dx + dy * dy < room * room) blocked[at(c, r)] = 1;
                }
            }
        }
        std::vector<int> reach;
        int start = static_cast<int>((content::kFlyingBirdRadius + 0.2f) / cell);
        reach.push_back(static_cast<int>(at(columns / 2, start)));
        ASSERT_FALSE(blocked[reach[0]]);
        blocked[reach[0]] = 2;
        int highest = 0;
        for (size_t i = 0; i < reach.size(); ++i) {
            int c = reach[i] % columns, r = reach[i] / columns;
            highest = std::max(highest, r);
            const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto [dc, dr] : steps) {
                int nc = c + dc, nr = r + dr;
                if (nc < 0 || nc >= columns || nr < 0 || nr >= rows) continue;
                if (blocked[at(nc, nr)]) continue;
                blocked[at(nc, nr)] = 2;
                reach.push_back(static_cast<int>(at(nc, nr)));
            }
        }
        EXPECT_GE(highest, rows - 1) << "the way up ends at " << highest * cell << " of " << top;
    }
}

TEST_F(FlyingShaft, ABlindRhythmIsCaughtByTheWaterWithinAMinute) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        for (double period : {0.25, 0.5, 1.0, 2.0}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", halves held " +
                         std::to_string(period) + " s each");
            engine::Random::Seed(seed);
            world.reset();
            StartScene("Gameplay5");
            EXPECT_LT(BlindRhythm(period, 60.0), 60.0);
        }
    }
}

TEST_F(FlyingShaft, AWatchfulPlayerWeavesPastTheShelvesAheadOfTheWater) {
    for (uint64_t seed : {1u, 3u}) {
        SCOPED_TRACE(seed);
        engine::Random::Seed(seed);
        world.reset();
        StartScene("Gameplay5");
        auto* bird = Find<Bird4>();
        testing_support::FlyingPilot pilot;
        // It looks for the way past the shelves above ten times a second.
        float way = 0.f;
        for (int i = 0; i < 60 * 45 && bird->statusPlayer != Bird::StatusPlayer::End; ++i) {
            if (i % 6 == 0) way = testing_support::FlyingPilot::OpenWay(*world, *bird, 4.5f);
            pilot.Frame(*world, *bird, way);
            Frames(1);
        }
        ASSERT_EQ(bird->statusPlayer, Bird::StatusPlayer::Playing);
        EXPECT_GT(bird->distance, 40.f);
        float water = GameManagerGameplay1::Instance->waterMovement->transform().position().y;
        EXPECT_GT(bird->transform().position().y - water, 5.f);
    }
}
