/*
 * Turns the textual run settings into checked numbers. Read starts from the struct's own defaults
 * and passes each one to ReadNumber as the fallback, so the defaults live in one place; nothing is
 * cached between calls.
 */
#include "engine/ads/HouseSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/app/Log.h"
#include "engine/app/Settings.h"

namespace engine::ads {

namespace {

double ReadNumber(const char* key, double fallback, double low, double high) {
    std::string text = Settings::Get(key);
    if (text.empty()) return fallback;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // Trailing text such as "0.5x" rejects the whole value. "nan" and "inf" do parse, so they are
    // caught here, before the clamp, which cannot order a NaN.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) {
        EngineLog().warn("Setting {} = '{}' is not a number; the house network uses {}", key, text,
                         fallback);
        return fallback;
    }
    // A fill rate of 1.5 becomes 1.0 and is logged.
    double kept = std::clamp(value, low, high);
    if (kept != value)
        EngineLog().warn("Setting {} = {} is outside {}..{}; the house network uses {}", key, value,
                         low, high, kept);
    return kept;
}

}  // namespace

HouseSettings HouseSettings::Read() {
    HouseSettings s;
    constexpr double kDay = 86400.0;  // longer waits are typing mistakes, not intentions
    s.loadSeconds = ReadNumber("ads.loadSeconds", s.loadSeconds, 0.0, kDay);
    s.fillRate = ReadNumber("ads.fillRate", s.fillRate, 0.0, 1.0);
    s.forceError = Settings::Get("ads.forceError");
    s.rewardSeconds = ReadNumber("ads.rewardSeconds", s.rewardSeconds, 0.0, kDay);
    return s;
}

}  // namespace engine::ads
