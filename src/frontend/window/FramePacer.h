// Keeps the frame rate the game asks for. With a rate requested, the swap does not wait for the
// display (vsync off) and the pacer sleeps out the rest of each frame; with none (-1), the swap
// waits for the display, and the pacer only guards against a display that does not (no vsync
// available) by holding 60 frames per second.
#pragma once

#include <chrono>

namespace frontend {

class FramePacer {
  public:
    static constexpr int kFallbackRate = 60;

    // The swap interval to use for a requested rate: 0 when the game asks for one, 1 otherwise.
    static int SwapIntervalFor(int requestedRate) { return requestedRate > 0 ? 0 : 1; }

    // `vsyncWorks`: the display paces the swaps, so nothing is left to do without a request.
    void Wait(int requestedRate, bool vsyncWorks);

  private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point next_ = Clock::now();
};

}  // namespace frontend
