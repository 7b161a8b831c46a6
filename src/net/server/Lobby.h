// The room directory and matchmaking. The server publishes every room's public face here and
// asks it for a room to join; it never looks rooms up any other way. One process keeps the lobby
// in memory (LocalLobby); a lobby shared by many server processes can take its place later.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "net/Protocol.h"

namespace net {

// What matchmaking may know of a room.
struct RoomListing {
    std::string name;
    std::string applicationId;
    std::string gameVersion;
    protocol::Properties lobbyProperties;  // only the properties the creator listed
    uint8_t maxPlayers = 0;
    int playerCount = 0;
    bool isOpen = true;
    bool isVisible = true;
};

struct MatchRequest {
    std::string applicationId;
    std::string gameVersion;
    protocol::Properties expected;
    uint8_t expectedMaxPlayers = 0;  // 0: any size
    bool operator==(const MatchRequest&) const = default;
};

class Lobby {
  public:
    virtual ~Lobby() = default;
    // Adds the room or replaces its earlier listing.
    virtual void Publish(const RoomListing& listing) = 0;
    virtual void Withdraw(const std::string& roomName) = 0;
    // An open, visible room with a free place, the same identity and version, every expected
    // property equal and (when asked) the same size; several candidates are taken in turn.
    virtual std::optional<std::string> FindRandom(const MatchRequest& request) = 0;
    virtual size_t RoomCount() const = 0;
};

}  // namespace net
