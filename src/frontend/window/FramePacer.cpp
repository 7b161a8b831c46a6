#include "frontend/window/FramePacer.h"

#include <thread>

namespace frontend {

void FramePacer::Wait(int requestedRate, bool vsyncWorks) {
    Clock::time_point now = Clock::now();
    if (requestedRate <= 0 && vsyncWorks) {
        next_ = now;
        return;
    }
    int rate = requestedRate > 0 ? requestedRate : kFallbackRate;
    auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    next_ += period;
    // After a stall (a slow frame, a debugger) start afresh instead of racing to catch up.
    if (next_ < now - period) next_ = now;
    if (next_ > now) std::this_thread::sleep_until(next_);
}

}  // namespace frontend
