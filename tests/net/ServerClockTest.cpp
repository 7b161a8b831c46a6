// Reading the server's clock from ping answers, and finding a room's stream ticks on it.
#include <gtest/gtest.h>

#include "net/ServerClock.h"

namespace {

using net::ServerClock;

// A clock whose server reads `serverMicros` at local time 10.001 s, learnt from a quick answer.
ServerClock ClockReading(uint32_t serverMicros) {
    ServerClock clock;
    clock.OnPong(9.999, 10.001, serverMicros >= 1000 ? serverMicros - 1000 : serverMicros + 999000);
    return clock;
}

TEST(ServerClock, AddsHalfTheRoundTripAndFoldsWithinOneSecond) {
    ServerClock clock = ClockReading(250000);
    EXPECT_EQ(clock.ServerMicrosAt(10.001), 250000u);
    EXPECT_EQ(clock.ServerMicrosAt(10.751), 0u);
    EXPECT_EQ(clock.ServerMicrosAt(11.001), 250000u);
}

TEST(ServerClock, FollowsTheQuickestOfTheRecentAnswers) {
    ServerClock clock;
    EXPECT_FALSE(clock.Known());
    clock.OnPong(1.0, 1.002, 500000);  // 2 ms: server reads 501000 at 1.002
    clock.OnPong(2.0, 2.200, 0);       // 200 ms, lopsided: ignored while the quick one is kept
    ASSERT_TRUE(clock.Known());
    EXPECT_EQ(clock.ServerMicrosAt(3.0), 499000u);
    // Eight slower answers later the quick one is forgotten: clocks drift.
    for (int i = 0; i < 8; ++i) clock.OnPong(4.0 + i, 4.010 + i, 5000);
    EXPECT_EQ(clock.ServerMicrosAt(11.010), 10000u);
}

TEST(ServerClock, TicksFallOnThePhasePlusWholePeriods) {
    struct Case {
        const char* name;
        uint32_t server;  // the server's folded clock at local 10.001 s
        double period;
        uint32_t phase;
        double notBefore;
        double expected;  // seconds from then
    };
    const Case cases[] = {
        {"on a tick", 0, 0.040, 0, 0, 0},
        {"just past a tick", 1000, 0.040, 0, 0, 0.039},
        {"phase ahead", 0, 0.040, 15000, 0, 0.015},
        {"phase late in the second wraps", 0, 0.040, 990000, 0, 0.030},
        {"not before half a period", 0, 0.040, 0, 0.020, 0.040},
        {"a third of a period of a tenth", 500000, 0.1, 333333, 0, 0.033333},
    };
    for (const Case& c : cases) {
        ServerClock clock = ClockReading(c.server);
        EXPECT_NEAR(clock.SecondsToTick(10.001, c.period, c.phase, c.notBefore), c.expected, 2e-6)
            << c.name;
    }
    EXPECT_EQ(ServerClock{}.SecondsToTick(10.0, 0.040, 0, 0.020), 0.020)
        << "without a clock, only the caller's own spacing";
}

}  // namespace
