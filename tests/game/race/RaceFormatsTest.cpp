// HUD texts, coin awards and the rating table.
#include <gtest/gtest.h>

#include <limits>

#include "game/race/Progress.h"
#include "game/race/RaceFormats.h"

using namespace game;

// Checks the functions behind the race's readouts and rewards by comparing given inputs with exact
// results, without a world or frames. Texts drop fractions instead of rounding, so 37.8 reads 37M
// and 65.9 s reads 01:05, and minutes may grow past two digits. Awards, bar sizes and marker
// positions are held within limits whatever number comes in.
TEST(RaceFormats, DistanceAndTimeTexts) {
    EXPECT_EQ(FormatDistance(37.8f), "37M");
    EXPECT_EQ(FormatDistance(0.f), "0M");
    EXPECT_EQ(FormatDistance(-0.5f), "0M");
    EXPECT_EQ(FormatTime(65.9f), "01:05");
    EXPECT_EQ(FormatTime(6000.f), "100:00");
    EXPECT_EQ(FormatTime(0.f), "00:00");
}

// The award is 5 coins per whole divisor in the measure, and at least 5: 29.99 / 10 counts as 2
// and pays 10, while 5.9 / 6 counts as 0 and still pays 5.
TEST(RaceFormats, CoinAwardTable) {
    struct Case {
        float measure, divisor;
        // The cap 2147483645 is the largest multiple of 5 that fits a 32-bit int; not-a-number
        // falls back to the minimum.
        int coins;
    } cases[] = {
        {19.9f, 10, 5},
        {20.f, 10, 10},
        {29.99f, 10, 10},
        {100.f, 10, 50},
        {-3.f, 10, 5},
        {5.9f, 6, 5},
        {12.f, 6, 10},
        {9.99f, 5, 5},
        {40.f, 20, 10},
        // Another peer's word for a distance can be anything finite: the award stays a count.
        {3e38f, 10, 2147483645},
        {std::numeric_limits<float>::infinity(), 10, 2147483645},
        {std::numeric_limits<float>::quiet_NaN(), 10, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(CoinAward(c.measure, c.divisor), c.coins) << c.measure;
}

TEST(RaceFormats, RatingTablePlacesAndEloTexts) {
    struct Case {
        int size, place, change;
        const char* placeText;
    } cases[] = {
        {2, 1, 5, "1ST"}, {2, 2, -3, "2ND"}, {4, 1, 10, "1ST"}, {4, 4, -6, "4TH"},
        {6, 3, 4, "3RD"}, {6, 4, -2, "4TH"}, {6, 5, -7, "5TH"}, {6, 6, -12, "6TH"},
        {3, 1, 0, "1ST"}, {2, 3, 0, "3RD"},  {4, 0, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RatingChange(c.size, c.place), c.change) << c.size << "/" << c.place;
        EXPECT_EQ(PlaceText(c.place), c.placeText);
    }
    EXPECT_EQ(EloText(1010, 10), "1010[+10]");
    EXPECT_EQ(EloText(994, -6), "994[-6]");
    EXPECT_EQ(EloText(1000, 0), "1000[+0]");
}

TEST(RaceFormats, PlaceTextsTakeTheirEnglishOrdinal) {
    struct Case {
        int place;
        const char* text;
    } cases[] = {
        {1, "1ST"},   {2, "2ND"},     {3, "3RD"},     {4, "4TH"},     {5, "5TH"},   {6, "6TH"},
        {10, "10TH"}, {11, "11TH"},   {12, "12TH"},   {13, "13TH"},   {21, "21ST"}, {22, "22ND"},
        {23, "23RD"}, {101, "101ST"}, {111, "111TH"}, {112, "112TH"}, {-1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PlaceText(c.place), c.text) << c.place;
}

// The bar is 770 wide at full progress, with progress clamped to 0..1. The dots step every third
// of a second and start over after 4/3 s.
TEST(RaceFormats, ProgressBarAndConnectingDots) {
    EXPECT_EQ(ProgressBarSize(0.5f), engine::Vector3(385, 40, 0));
    EXPECT_EQ(ProgressBarSize(1.7f), engine::Vector3(770, 40, 0));
    EXPECT_EQ(ProgressBarSize(-1.f), engine::Vector3(0, 40, 0));
    EXPECT_EQ(ConnectingDots(0.f), "");
    EXPECT_EQ(ConnectingDots(0.4f), " .");
    EXPECT_EQ(ConnectingDots(1.f), " . . .");
    EXPECT_EQ(ConnectingDots(4.f / 3.f + 0.01f), "");
}

TEST(OnlineProgress, MarkersSitInProportionToTheCourseLessTwoMetresAndClamp) {
    game::Progress progress;
    progress.minPosX = -385.f;
    progress.maxPosX = 385.f;
    // 52 less 2 leaves 50 for the 770 units between the markers' limits, so 25 lands in the middle
    // at 0.
    progress.roadDistance = 52.f;
    struct Case {
        float distance, x;
    };
    for (Case c : {Case{0.f, -385.f}, Case{25.f, 0.f}, Case{50.f, 385.f}, Case{80.f, 385.f},
                   Case{-4.f, -385.f}}) {
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(progress.MarkerX(c.distance), c.x, 1e-3f);
    }
}
