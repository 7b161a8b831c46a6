// The per-address limits of a server, shared by all its hosts: one address may hold only so many
// connections, and an address whose clients keep breaking the rules backs off for a while. Kept
// for the whole server, so that a server of several hosts admits no more from one address than
// a server of one would.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

#include "net/server/ServerSettings.h"

namespace net {

class AddressGuard {
  public:
    explicit AddressGuard(const ServerLimits& limits) : limits_(limits) {}

    // Why a new connection from the address is refused; empty when it is welcome.
    std::string RefusalFor(const std::string& from, double now);
    // A refused address is told why at most once a second (Told); the rest of its requests go
    // unanswered.
    bool ToldRecently(const std::string& from, double now);
    void Told(const std::string& from, double now);
    void Connected(const std::string& from);
    void Disconnected(const std::string& from);
    // A client from the address was disconnected for breaking the protocol or a limit.
    void CountOffense(const std::string& from, double now);
    // Forgets what no longer matters; about once a second.
    void Tidy(double now);

  private:
    struct Offender {
        double windowStart = 0;
        size_t kicks = 0;  // since windowStart
        double backoffUntil = 0;
    };

    const ServerLimits& limits_;
    std::mutex mutex_;
    std::unordered_map<std::string, size_t> connections_;  // by host
    std::unordered_map<std::string, Offender> offenders_;  // by host
    std::unordered_map<std::string, double> toldAt_;       // by host: when last refused
};

}  // namespace net
