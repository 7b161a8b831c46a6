// The injectable local clock and the one random generator.
#include <gtest/gtest.h>

#include <set>

#include "engine/app/Random.h"
#include "engine/core/World.h"

using namespace engine;

TEST(LocalClock, FixedStartAdvancesWithUnscaledFramesAndWrapsAtMidnight) {
    World world;
    world.clock().SetFixed(23, 59, 58);
    Time::SetTimeScale(0.f);  // a paused game still sees the clock move
    // 120 frames of 1/60 s make 2 s, which takes 23:59:58 to exactly 00:00:00.
    for (int i = 0; i < 120; ++i) world.Frame(1.0 / 60);
    DateTime now = LocalNow();
    EXPECT_EQ(now.hour, 0);
    EXPECT_EQ(now.minute, 0);
    EXPECT_EQ(now.second, 0);
    // Half a second does not show yet but is kept, so the next half completes second 1.
    world.Frame(0.5);
    EXPECT_EQ(LocalNow().second, 0);
    world.Frame(0.5);
    EXPECT_EQ(LocalNow().second, 1);
}

TEST(Random, IntegerRangesExcludeTheTopAndSeedsRepeat) {
    Random::Seed(7);
    std::set<int> seen;
    // Enough draws for all four values to turn up; the top, 4, must not.
    for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(0, 4));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    // An empty range gives back its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(-3, -2), -3);

    Random::Seed(42);
    float a1 = Random::Range(-1.f, 1.f);
    int b1 = Random::Range(0, 100000);
    // Both kinds of range draw from the same generator, so the calls must be repeated in the same
    // order to match.
    Random::Seed(42);
    EXPECT_EQ(Random::Range(-1.f, 1.f), a1);
    EXPECT_EQ(Random::Range(0, 100000), b1);
}

TEST(Random, FloatRangesStayInsideBothEnds) {
    Random::Seed(1);
    for (int i = 0; i < 10000; ++i) {
        float v = Random::Range(2.f, 3.f);
        // ASSERT ends the test at the first bad value instead of reporting thousands.
        ASSERT_GE(v, 2.f);
        ASSERT_LE(v, 3.f);
    }
    EXPECT_EQ(Random::Range(4.f, 4.f), 4.f);
}
