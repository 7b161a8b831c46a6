// The room server's clock as this client reads it, folded to within one second (see Pong).
//
// Each ping's answer carries the server's clock; half the round trip is added for the way back.
// The estimate comes from the quickest of the last few answers, whose halves are the most even,
// and keeps following the server, as two machines' clocks drift apart by some milliseconds an
// hour.
//
// The room client uses it to put its stream ticks where the rest of its room puts theirs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace net {

class ServerClock {
  public:
    // A ping sent at `sentAt` and answered at `receivedAt` (local seconds) with the server's
    // folded clock.
    void OnPong(double sentAt, double receivedAt, uint32_t serverMicros);
    bool Known() const { return samples_ > 0; }
    void Reset() { samples_ = 0; }

    // The server's folded clock at local time `at`; meaningful only when Known().
    uint32_t ServerMicrosAt(double at) const;
    // Seconds from `at` to the first moment, at least `notBefore` seconds away, when the
    // server's clock reads `phaseMicros` plus a whole number of `periodSeconds`. Periods must
    // divide a second (1/n s). Without a known clock, `notBefore` itself.
    double SecondsToTick(double at, double periodSeconds, uint32_t phaseMicros,
                         double notBefore = 0) const;
    // Which of `slices` equal parts of the room's second (the server's, from `phaseMicros` on)
    // holds the room tick (see SecondsToTick) nearest to `at`. Reckoned from the tick's exact
    // moment, not from `at`, so every player of a room puts a tick in the same slice however its
    // clock reading is off, as long as that is by less than half a period; and from the room's
    // phase, so that the rooms' slices begin at different moments, as their ticks do.
    // Meaningful only when Known().
    uint32_t SliceOfTick(double at, double periodSeconds, uint32_t phaseMicros,
                         uint32_t slices) const;

  private:
    struct Sample {
        double roundTrip;
        int64_t offsetMicros;  // server's folded clock minus the local clock, within one second
    };
    static constexpr size_t kKept = 8;
    std::array<Sample, kKept> recent_{};
    size_t samples_ = 0;  // answers seen; the newest is at (samples_ - 1) % kKept
    int64_t offsetMicros_ = 0;
};

}  // namespace net
