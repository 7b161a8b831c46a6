#include "game/race/RaceFormats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace game {

std::string FormatDistance(float metres) {
    return std::to_string(static_cast<long long>(std::trunc(metres))) + "M";
}

std::string FormatTime(float seconds) {
    long long s = static_cast<long long>(std::trunc(seconds));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", s / 60, s % 60);
    return buffer;
}

// A measure of 37.8 with a divisor of 10 gives 3 steps and 15 coins; 4 gives 0 steps, raised to 1,
// so 5 coins.
int CoinAward(float measure, float divisor) {
    // A measure can come from another peer: a huge one pays no more than a coin count can hold.
    constexpr double kMostSteps = std::numeric_limits<int>::max() / 5;
    double steps = std::trunc(double(measure) / divisor);
    // NaN would pass through clamp unchanged, and converting it to int is undefined, so it counts
    // as one step.
    if (std::isnan(steps)) steps = 1.0;
    return 5 * static_cast<int>(std::clamp(steps, 1.0, kMostSteps));
}

int RatingChange(int sizeRoom, int place) {
    static const int two[] = {5, -3};
    static const int four[] = {10, 5, -2, -6};
    static const int six[] = {15, 9, 4, -2, -7, -12};
    const int* row = nullptr;
    int places = 0;
    if (sizeRoom == 2) row = two, places = 2;
    if (sizeRoom == 4) row = four, places = 4;
    if (sizeRoom == 6) row = six, places = 6;
    if (!row || place < 1 || place > places) return 0;
    // Places count from 1: third in a room of 4 reads index 2, a change of -2.
    return row[place - 1];
}

std::string PlaceText(int place) {
    if (place <= 0) return "";
    // English ordinals: the teens all take "TH" (11TH, 12TH, 13TH), whatever their last digit.
    const char* suffix = "TH";
    if (place % 100 < 11 || place % 100 > 13) {
        if (place % 10 == 1) suffix = "ST";
        if (place % 10 == 2) suffix = "ND";
        if (place % 10 == 3) suffix = "RD";
    }
    return std::to_string(place) + suffix;
}

std::string EloText(int elo, int change) {
    // A negative number brings its own minus sign, so only the plus is added.
    return std::to_string(elo) + (change >= 0 ? "[+" : "[") + std::to_string(change) + "]";
}

engine::Vector3 ProgressBarSize(float fraction) {
    return {770.f * engine::Math::Clamp01(fraction), 40.f, 0.f};
}

std::string ConnectingDots(float secondsSinceSceneLoad) {
    // At 0.9 seconds, 2.7 floors to 2 dots; the cycle of 0 to 3 dots repeats every 4/3 seconds.
    int n = static_cast<int>(std::floor(std::fmod(secondsSinceSceneLoad * 3.f, 4.f)));
    std::string dots;
    for (int i = 0; i < n; ++i) dots += " .";
    return dots;
}

}  // namespace game
