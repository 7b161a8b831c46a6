// What the hosts of one room server hold in common: the settings, the matchmaking, the limits
// per address and the totals that limits of the whole server are checked against. Everything
// else (the connections, the rooms, the relaying) belongs to one host and its thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "net/server/AddressGuard.h"
#include "net/server/Lobby.h"
#include "net/server/Matchmaker.h"
#include "net/server/ServerSettings.h"

namespace net {

struct ServerShared {
    ServerShared(ServerSettings s, std::unique_ptr<Lobby> lobby)
        : settings(std::move(s)),
          matchmaker(std::move(lobby), settings.matchHoldSeconds, settings.threads),
          addresses(settings.limits),
          playersOn(settings.threads),
          ports(settings.threads, 0) {}

    const ServerSettings settings;
    Matchmaker matchmaker;
    AddressGuard addresses;
    std::atomic<bool> stopRequested{false};
    std::atomic<size_t> players{0};  // past Hello, on every host
    std::atomic<size_t> rooms{0};
    std::atomic<uint64_t> nextRoomNumber{1};
    std::atomic<size_t> keptBytes{0};            // every room's kept calls
    std::vector<std::atomic<size_t>> playersOn;  // by host
    std::vector<uint16_t> ports;                 // by host; set before any host serves
};

}  // namespace net
