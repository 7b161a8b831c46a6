/*
 * Estimates a server clock that wraps every second from ping answers, then places periodic ticks
 * on it. OnPong keeps one offset per answer and picks the one in use; ServerMicrosAt adds it to
 * local time, and both tick functions work from that reading.
 */
#include "net/ServerClock.h"

#include <algorithm>
#include <cmath>

#include "net/Protocol.h"

namespace net {

namespace {

constexpr int64_t kSecond = protocol::kMicrosPerSecond;

// % keeps the dividend's sign in C++, so -200000 stays -200000 and is lifted to 800000 here.
int64_t Fold(int64_t micros) {
    int64_t folded = micros % kSecond;
    return folded < 0 ? folded + kSecond : folded;
}

int64_t LocalMicros(double at) {
    return int64_t(std::llround(at * 1e6));
}

}  // namespace

void ServerClock::OnPong(double sentAt, double receivedAt, uint32_t serverMicros) {
    double roundTrip = std::max(0.0, receivedAt - sentAt);
    int64_t serverAtReceipt = int64_t(serverMicros) + int64_t(std::llround(roundTrip * 0.5e6));
    recent_[samples_ % kKept] = {roundTrip, Fold(serverAtReceipt - LocalMicros(receivedAt))};
    ++samples_;
    // Bounds the search to entries written since the last Reset, which leaves old ones in the
    // array.
    size_t kept = std::min(samples_, kKept);
    auto best = std::min_element(
        recent_.begin(), recent_.begin() + kept,
        [](const Sample& a, const Sample& b) { return a.roundTrip < b.roundTrip; });
    offsetMicros_ = best->offsetMicros;
}

uint32_t ServerClock::ServerMicrosAt(double at) const {
    return uint32_t(Fold(LocalMicros(at) + offsetMicros_));
}

double ServerClock::SecondsToTick(double at, double periodSeconds, uint32_t phaseMicros,
                                  double notBefore) const {
    if (!Known() || periodSeconds <= 0) return notBefore;
    double from = at + notBefore;
    double period = periodSeconds * 1e6;
    double sincePhase = double(Fold(int64_t(ServerMicrosAt(from)) - int64_t(phaseMicros)));
    double intoPeriod = std::fmod(sincePhase, period);
    // Within half a microsecond after a tick counts as on it, or rounding could cost a whole
    // period. Ten ticks a second and 730000 since the phase leave 30000, so the wait is 70000.
    double wait = intoPeriod < 0.5 ? 0.0 : period - intoPeriod;
    return notBefore + wait / 1e6;
}

uint32_t ServerClock::SliceOfTick(double at, double periodSeconds, uint32_t phaseMicros,
                                  uint32_t slices) const {
    if (slices == 0 || periodSeconds <= 0) return 0;
    double period = periodSeconds * 1e6;
    double sincePhase = double(Fold(int64_t(ServerMicrosAt(at)) - int64_t(phaseMicros)));
    // At ten ticks a second, 960000 rounds to 1000000 and folds to 0, the first slice.
    int64_t tick = Fold(int64_t(std::llround(std::round(sincePhase / period) * period)));
    return uint32_t(tick * int64_t(slices) / kSecond);
}

}  // namespace net
