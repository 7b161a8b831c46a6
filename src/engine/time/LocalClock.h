// Local date and time of day. Normally the system clock; tests and the headless runner set a
// start time that then advances with the unscaled frame time, so runs are reproducible.
#pragma once

#include <optional>

namespace engine {

struct DateTime {
    int year = 2026, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    double fraction = 0.0;  // of the current second
};

class LocalClock {
  public:
    DateTime Now() const;
    // From now on the clock starts at this time of day and moves with Advance().
    void SetFixed(int hour, int minute, int second);
    void UseSystemClock() { fixedStart_.reset(); }
    bool IsFixed() const { return fixedStart_.has_value(); }
    void Advance(double seconds) { elapsed_ += seconds; }

  private:
    std::optional<double> fixedStart_;  // seconds since midnight
    double elapsed_ = 0.0;
};

// The clock of the current world.
DateTime LocalNow();

}  // namespace engine
