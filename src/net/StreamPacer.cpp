#include "net/StreamPacer.h"

namespace net {

bool StreamPacer::Keep(const ServerClock& clock, double at, double periodSeconds,
                       uint32_t phaseMicros) {
    // Ticks no more often than asked for are all kept.
    if (asked_ == 0 || !clock.Known() || periodSeconds * asked_ >= 1.0) {
        keptSlice_ = -1;
        return true;
    }
    int64_t slice = clock.SliceOfTick(at, periodSeconds, phaseMicros, asked_);
    // A tick late by a whole slice or more (a stalled frame) must not wait for the same slice of
    // the next second.
    if (slice == keptSlice_ && at - keptAt_ < 1.0 / asked_) return false;
    keptSlice_ = slice;
    keptAt_ = at;
    return true;
}

}  // namespace net
