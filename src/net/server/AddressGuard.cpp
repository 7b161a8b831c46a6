/*
 * Tracks, per address and under one mutex, the open connections, the recent offences and the last
 * refusal told. RefusalFor reads what Connected, Disconnected and CountOffense record. Each
 * Connected needs its matching Disconnected, or the address keeps using up its allowance. Callers
 * must pass `now` from one common clock.
 */
#include "net/server/AddressGuard.h"

namespace net {

std::string AddressGuard::RefusalFor(const std::string& from, double now) {
    std::lock_guard lock(mutex_);
    auto count = connections_.find(from);
    if (count != connections_.end() && count->second >= limits_.maxConnectionsPerAddress)
        return "it holds its maximum of " + std::to_string(limits_.maxConnectionsPerAddress);
    auto offender = offenders_.find(from);
    if (offender != offenders_.end() && now < offender->second.backoffUntil)
        return "its clients broke the rules " + std::to_string(limits_.offenderKicks) +
               " times within " + std::to_string(int(limits_.offenderWindowSeconds)) +
               " s; it backs off";
    return "";
}

bool AddressGuard::ToldRecently(const std::string& from, double now) {
    std::lock_guard lock(mutex_);
    auto told = toldAt_.find(from);
    return told != toldAt_.end() && now - told->second < 1.0;
}

void AddressGuard::Told(const std::string& from, double now) {
    std::lock_guard lock(mutex_);
    toldAt_[from] = now;
}

void AddressGuard::Connected(const std::string& from) {
    std::lock_guard lock(mutex_);
    ++connections_[from];
}

void AddressGuard::Disconnected(const std::string& from) {
    std::lock_guard lock(mutex_);
    // Erasing at zero keeps the map to addresses with connections; an unknown address is ignored,
    // so the unsigned count can't wrap below zero.
    if (auto count = connections_.find(from); count != connections_.end() && --count->second == 0)
        connections_.erase(count);
}

void AddressGuard::CountOffense(const std::string& from, double now) {
    std::lock_guard lock(mutex_);
    Offender& o = offenders_[from];
    // A new entry has windowStart 0, and a window that has run out restarts at this offence, which
    // then counts as its first.
    if (now - o.windowStart > limits_.offenderWindowSeconds) {
        o.windowStart = now;
        o.kicks = 0;
    }
    if (++o.kicks < limits_.offenderKicks) return;
    o.backoffUntil = now + limits_.offenderBackoffSeconds;
    // The next window opens when the backoff ends, so Tidy keeps the entry for a full window
    // beyond it.
    o.windowStart = o.backoffUntil;
    o.kicks = 0;
}

void AddressGuard::Tidy(double now) {
    std::lock_guard lock(mutex_);
    std::erase_if(toldAt_, [&](const auto& entry) { return now - entry.second > 1.0; });
    std::erase_if(offenders_, [&](const auto& entry) {
        const Offender& o = entry.second;
        // An address that never backed off has backoffUntil 0, which leaves the decision to its
        // window.
        return now > o.backoffUntil && now - o.windowStart > limits_.offenderWindowSeconds;
    });
}

}  // namespace net
