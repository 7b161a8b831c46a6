/*
 * Gives the date and time of day either from the system clock or from a fixed start plus the
 * seconds added by Advance. Whether fixedStart_ holds a value selects the source.
 */
#include "engine/time/LocalClock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/World.h"

namespace engine {

DateTime LocalClock::Now() const {
    DateTime now;
    if (fixedStart_) {
        // A start of 23:59:50 is 86390 s; 15 s later the total is 86405, which splits into 1 whole
        // day and 5 s, giving day 2 at 00:00:05.
        double total = *fixedStart_ + elapsed_;
        double days = std::floor(total / 86400.0);
        double inDay = total - days * 86400.0;
        int whole = static_cast<int>(inDay);
        now.day = 1 + static_cast<int>(days);
        now.hour = whole / 3600;
        now.minute = (whole / 60) % 60;
        now.second = whole % 60;
        now.fraction = inDay - whole;
        return now;
    }
    auto clock = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(clock);
    std::tm local{};
    localtime_r(&seconds, &local);
    // std::tm counts years from 1900 and months from 0, but days from 1.
    now.year = local.tm_year + 1900;
    now.month = local.tm_mon + 1;
    now.day = local.tm_mday;
    now.hour = local.tm_hour;
    now.minute = local.tm_min;
    now.second = local.tm_sec;
    auto sinceEpoch = clock.time_since_epoch();
    now.fraction = std::chrono::duration<double>(
                       sinceEpoch - std::chrono::floor<std::chrono::seconds>(sinceEpoch))
                       .count();
    return now;
}

void LocalClock::SetFixed(int hour, int minute, int second) {
    fixedStart_ = hour * 3600.0 + minute * 60.0 + second;
    // Advance adds up time under the system clock too, so the sum must restart here for the clock
    // to begin at the given time.
    elapsed_ = 0.0;
}

DateTime LocalNow() {
    return World::Current().clock().Now();
}

}  // namespace engine
