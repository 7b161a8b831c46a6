// The lobby of a single server process, in memory.
//
// Serial matching: every room has a serial number in creation order and a cursor remembers the
// last room handed out; the next request takes the first candidate after it, wrapping round.
// Joiners spread over all matching rooms in turn instead of piling into the oldest.
//
// A random join must not cost a walk over every room: open rooms are indexed by what a join has
// to match (application, version, size or any size, and each property listed for matchmaking),
// and a request walks only the smallest index entry its expected properties name.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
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
    // The index entries a listing is found under; none for a room nobody may join.
    static std::vector<std::string> KeysOf(const RoomListing& room);
    void Index(const Entry& entry);
    void Unindex(const Entry& entry);

    std::unordered_map<std::string, Entry> rooms_;               // by name
    std::unordered_map<std::string, std::set<uint64_t>> index_;  // serials in creation order
    std::unordered_map<uint64_t, const Entry*> bySerial_;
    uint64_t nextSerial_ = 1;
    uint64_t lastPicked_ = 0;
};

}  // namespace net
