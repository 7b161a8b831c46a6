// How far a host past its capacity thins its rooms' streams: a step for each tenth of a second a
// backlog lasts, a step back after a while without one, and steps back that bring the backlog
// again tried less and less often, so that the host settles instead of swinging.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "net/server/StreamThinning.h"

namespace {

using net::StreamThinning;

// Reads every 10 ms from `from` to `to` (seconds), with or without a backlog; returns the
// moments the step changed.
std::vector<double> Reads(StreamThinning& thinning, bool backlog, double from, double to) {
    std::vector<double> changes;
    for (int i = 0; from + i * 0.01 < to - 1e-9; ++i)
        if (thinning.Update(backlog, from + i * 0.01)) changes.push_back(from + i * 0.01);
    return changes;
}

// Reads without a backlog from `from` until the step changes; when it did (or -1 in a minute).
double UntilAStepBack(StreamThinning& thinning, double from) {
    for (int i = 0; i < 6000; ++i)
        if (thinning.Update(false, from + i * 0.01)) return from + i * 0.01;
    return -1;
}

// Within a read of each other: a sum of tenths may land either side of one.
void ExpectAbout(const std::vector<double>& got, const std::vector<double>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 0.015) << i;
}

TEST(StreamThinning, StepsForALastingBacklogAndBackAfterASecondWithoutOne) {
    StreamThinning thinning;
    EXPECT_EQ(thinning.StreamsPerSecond(), 0);
    EXPECT_EQ(thinning.StreamsApart(), 0.0);
    EXPECT_TRUE(Reads(thinning, true, 10.0, 10.09).empty()) << "a stall shorter than a step";
    Reads(thinning, false, 10.09, 10.2);
    ExpectAbout(Reads(thinning, true, 20.0, 20.35), {20.1, 20.2, 20.3});
    EXPECT_EQ(thinning.StreamsPerSecond(), 12);
    EXPECT_DOUBLE_EQ(thinning.StreamsApart(), 0.5 / 12);
    Reads(thinning, true, 20.35, 30.0);
    EXPECT_EQ(thinning.StreamsPerSecond(), 1) << "never fewer than one a second";
    // A second without a backlog brings a step back, and so does each second after it.
    ExpectAbout(Reads(thinning, false, 30.0, 32.5), {31.0, 32.0});
    EXPECT_EQ(thinning.StreamsPerSecond(), 3);
}

TEST(StreamThinning, AStepBackThatBringsTheBacklogAgainIsTriedLaterEachTime) {
    StreamThinning thinning;
    Reads(thinning, true, 0.0, 0.25);  // two steps: 16 a second
    ASSERT_EQ(thinning.StreamsPerSecond(), 16);
    double t = 0.25;
    std::vector<double> waits;
    for (int i = 0; i < 7; ++i) {
        // Without a backlog until the step back, which brings one at once; the step it costs
        // is taken again.
        double back = UntilAStepBack(thinning, t);
        ASSERT_GE(back, 0);
        waits.push_back(back - t);
        t = back + 0.01;
        Reads(thinning, true, t, t + 0.15);
        t += 0.15;
        ASSERT_EQ(thinning.StreamsPerSecond(), 16);
    }
    ExpectAbout(waits, {1.0, 2.0, 4.0, 8.0, 16.0, 30.0, 30.0});
    // A step back that holds ten seconds halves the wait for the next one.
    std::vector<double> back = Reads(thinning, false, t, t + 60);
    ASSERT_GE(back.size(), 2u);
    EXPECT_NEAR(back[1] - back[0], 15.0, 0.02);
}

}  // namespace
