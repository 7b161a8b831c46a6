// Which stream ticks a room's players send when a server past its capacity asks for fewer: as
// many a second as asked, the same ones on every player of the room however its clock reading
// is off, and beginning at the room's own phase, so that the rooms do not all send at once.
#include <gtest/gtest.h>

#include <set>

#include "net/StreamPacer.h"

namespace {

using net::ServerClock;
using net::StreamPacer;

// A clock that reads the server's (unfolded) `serverMicros` at local time `local`.
ServerClock ClockReading(double local, int64_t serverMicros) {
    ServerClock clock;
    clock.OnPong(local - 0.001, local + 0.001, uint32_t((serverMicros - 1000) % 1000000));
    return clock;
}

struct Player {
    double localAtServerZero;  // local time when the server's clock read 0
    int64_t readingOffMicros;  // how far its reading of the server's clock is off
    ServerClock clock;
    StreamPacer pacer;
    Player(double local, int64_t off)
        : localAtServerZero(local),
          readingOffMicros(off),
          clock(ClockReading(local + 5.0, 5000000 + off)) {}
    // Local time at which this player thinks the server reads `serverMicros`.
    double LocalAt(int64_t serverMicros) const {
        return localAtServerZero + double(serverMicros - readingOffMicros) * 1e-6;
    }
};

TEST(StreamPacer, KeepsAsManyTicksASecondAsAskedTheSameOnEveryPlayerFromTheRoomsPhase) {
    struct Case {
        int rate;        // the client's ticks a second
        uint32_t asked;  // by the server
        int keptPerSecond;
    };
    const Case cases[] = {{25, 0, 25}, {25, 12, 12}, {25, 8, 8},  {25, 5, 5},
                          {25, 3, 3},  {50, 6, 6},   {10, 12, 10}};
    constexpr uint32_t kPhase = 130000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " ticks a second, " << c.asked << " asked");
        // One reads the clock exactly, one 6 ms off (less than half of the shortest period),
        // with local clocks far apart.
        Player players[] = {{10.0, 0}, {133.4, 6000}};
        std::set<int> kept[2];
        int64_t period = 1000000 / c.rate;
        for (auto& p : players) p.pacer.Ask(c.asked);
        for (int n = 0; n < 3 * c.rate; ++n) {
            int64_t tick = 7000000 + kPhase + n * period;  // on the server's clock
            for (int i = 0; i < 2; ++i) {
                // Each comes to its tick a little late, by a different amount.
                double late = 0.001 * ((n * (i + 3)) % 4);
                Player& p = players[i];
                if (p.pacer.Keep(p.clock, p.LocalAt(tick) + late, 1.0 / c.rate, kPhase))
                    kept[i].insert(n);
            }
        }
        EXPECT_EQ(kept[0], kept[1]);
        EXPECT_EQ(int(kept[0].size()), 3 * c.keptPerSecond);
        if (c.rate == 25 && c.asked == 5) {
            EXPECT_EQ(kept[0],
                      (std::set<int>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70}))
                << "every fifth tick from the room's phase on";
        }
    }
}

TEST(StreamPacer, ATickAWholeSecondLateIsKeptThoughItFallsInTheSameSlice) {
    Player player{10.0, 0};
    player.pacer.Ask(5);
    EXPECT_TRUE(player.pacer.Keep(player.clock, player.LocalAt(7000000), 0.04, 0));
    EXPECT_FALSE(player.pacer.Keep(player.clock, player.LocalAt(7040000), 0.04, 0));
    EXPECT_TRUE(player.pacer.Keep(player.clock, player.LocalAt(8040000), 0.04, 0));
}

}  // namespace
