// How far a stream may carry a copy, and what distance a bird may claim, over the time raced.
#include <gtest/gtest.h>

#include "game/birds/BirdLimits.h"
#include "game/types/GameTypes.h"

using game::BirdLimits::kLateSeconds;

TEST(TravelBudget, HoldsABirdToItsTopSpeedOverTimeButTakesABurstAfterADelay) {
    const float speed = 10.f;
    game::TravelBudget budget;
    budget.Start(0.f, speed);
    // Flying at top speed, one target every 0.04 s, is always taken.
    float now = 0.f;
    for (int i = 0; i < 500; ++i) {
        now += 0.04f;
        ASSERT_TRUE(budget.Take(speed * 0.04f, now)) << i;
    }
    // Held up for a second, then the second's targets all at once: still the bird's pace.
    now += 1.f;
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(budget.Take(speed * 0.04f, now)) << i;
    // Faster than that for longer than the peers' clocks differ: refused, and it costs nothing.
    EXPECT_FALSE(budget.Take(speed * (kLateSeconds + 1.f) + 2.f, now));
    EXPECT_TRUE(budget.Take(speed * kLateSeconds, now));
    EXPECT_FALSE(budget.Take(2.f, now));
    EXPECT_FALSE(budget.Take(0.f / 0.f, now + 100.f));
}

TEST(TravelBudget, AFallCostsNothing) {
    EXPECT_FLOAT_EQ(game::BirdLimits::TravelOf({0.f, 50.f, 0.f}, {0.f, 0.f, 0.f}), 0.f);
    EXPECT_FLOAT_EQ(game::BirdLimits::TravelOf({0.f, 0.f, 0.f}, {3.f, 4.f, 0.f}), 5.f);
}

TEST(DistancePossible, WithinTheTypesTopSpeedOverTheTimeRaced) {
    game::RaceSetup dashing = game::GameTypes::Setup(game::GameType::Dashing);
    struct Case {
        float raced;
        float distance;
        bool possible;
    };
    const Case cases[] = {
        {0.f, 0.f, true},     {0.f, 5.f, true},      {10.f, 7.f * 10.f, true},
        {10.f, 1e30f, false}, {10.f, -1.f, true},    {10.f, -100.f, false},
        {60.f, 600.f, true},  {60.f, 1000.f, false}, {10.f, 1.f / 0.f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::BirdLimits::DistancePossible(dashing, c.raced, c.distance), c.possible)
            << c.distance << " m after " << c.raced << " s";
}
