/*
 * Turns a yes or no about the backlog at each read into a position in a table of stream rates.
 * Update keeps the state and moves at most one step a call; the getters only read where it stands.
 * The times come from the caller and must not run backwards, and a negative backlogSince_ or
 * relaxedAt_ means none is set.
 */
#include "net/server/StreamThinning.h"

#include <algorithm>
#include <iterator>

namespace net {

namespace {

constexpr uint8_t kStreamsPerSecondAtStep[] = {0, 20, 16, 12, 8, 6, 4, 3, 2, 1};
constexpr size_t kSteps = std::size(kStreamsPerSecondAtStep);
constexpr double kStepSeconds = 0.1;
constexpr double kFirstRelaxSeconds = 1.0;
constexpr double kLongestRelaxSeconds = 30.0;
constexpr double kRelaxHeldSeconds = 10.0;  // a step back this long without a backlog held
constexpr double kEarlySeconds = 1e-6;      // what sums of times may lose in rounding

}  // namespace

StreamThinning::StreamThinning() : relaxAfter_(kFirstRelaxSeconds) {}

bool StreamThinning::Update(bool backlog, double now) {
    if (backlog) {
        if (backlogSince_ < 0) {
            backlogSince_ = now;
            stepsThisBacklog_ = 0;
            // Repeated failures stretch the wait from 1 to 2, 4, 8 and 16 s, then 30 rather than
            // 32.
            if (relaxedAt_ >= 0 && now - relaxedAt_ < kRelaxHeldSeconds)
                relaxAfter_ = std::min(2 * relaxAfter_, kLongestRelaxSeconds);
            relaxedAt_ = -1;
        }
        lastBacklog_ = now;
        // On the tenths of the backlog, however the reads fall around them.
        if (step_ + 1 < kSteps &&
            now - backlogSince_ >= (stepsThisBacklog_ + 1) * kStepSeconds - kEarlySeconds) {
            ++step_;
            ++stepsThisBacklog_;
            return true;
        }
        return false;
    }
    backlogSince_ = -1;
    if (relaxedAt_ >= 0 && now - relaxedAt_ >= kRelaxHeldSeconds) {
        relaxAfter_ = std::max(relaxAfter_ / 2, kFirstRelaxSeconds);
        relaxedAt_ = -1;
    }
    // The wait also counts from the last step back, or one quiet spell would release a step at
    // each read.
    if (step_ > 0 && now - lastBacklog_ >= relaxAfter_ - kEarlySeconds &&
        now - lastRelax_ >= relaxAfter_ - kEarlySeconds) {
        --step_;
        relaxedAt_ = lastRelax_ = now;
        return true;
    }
    return false;
}

uint8_t StreamThinning::StreamsPerSecond() const {
    return kStreamsPerSecondAtStep[step_];
}

double StreamThinning::StreamsApart() const {
    uint8_t perSecond = StreamsPerSecond();
    return perSecond > 0 ? 0.5 / perSecond : 0.0;
}

}  // namespace net
