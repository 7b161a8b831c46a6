// The lobby of a single server process, in memory.
//
// Serial matching: rooms are kept in creation order and a cursor remembers the last room handed
// out; the next request takes the first candidate after it, wrapping round. Joiners spread over
// all matching rooms in turn instead of piling into the oldest.
#pragma once

#include <cstdint>
#include <vector>

#include "net/server/Lobby.h"

namespace net {

class LocalLobby : public Lobby {
  public:
    void Publish(const RoomListing& listing) override;
    void Withdraw(const std::string& roomName) override;
    std::optional<std::string> FindRandom(const MatchRequest& request) override;
    size_t RoomCount() const override { return rooms_.size(); }

  private:
    struct Entry {
        uint64_t serial;
        RoomListing listing;
    };
    static bool Matches(const RoomListing& room, const MatchRequest& request);

    std::vector<Entry> rooms_;  // creation order
    uint64_t nextSerial_ = 1;
    uint64_t lastPicked_ = 0;
};

}  // namespace net
