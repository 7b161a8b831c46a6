// Which of a room's stream ticks send their updates, when a server past its capacity asks its
// clients for fewer a second (Pong).
//
// Every player of a room ticks at the same moments of the server's clock (ServerClock), so the
// server can pass each round on in one datagram. Thinned out, they must still send together: a
// player keeps the first of its ticks in each of the asked number of equal slices of the room's
// second, and every player of the room finds the same ones.
#pragma once

#include <cstdint>

#include "net/ServerClock.h"

namespace net {

class StreamPacer {
  public:
    // Updates a second the server asks for; 0: as many as the client likes.
    void Ask(uint32_t perSecond) { asked_ = perSecond; }
    // Whether the tick at local time `at` sends (period and phase as for SecondsToTick). Called
    // once a tick.
    bool Keep(const ServerClock& clock, double at, double periodSeconds, uint32_t phaseMicros);

  private:
    uint32_t asked_ = 0;
    int64_t keptSlice_ = -1;
    double keptAt_ = 0;
};

}  // namespace net
