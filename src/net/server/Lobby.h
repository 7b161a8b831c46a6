// The room directory and matchmaking. The server publishes every room's public face here and
// asks it for a room to join; it never looks rooms up any other way. One process keeps the lobby
// in memory (LocalLobby); server processes that share one lobby in Redis (RedisLobby) find each
// other's rooms there, and a join that finds a room on another server is sent on to it.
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
    // Of the players, those the server sent itself (bots filling the room, see RoomFiller.h);
    // the others are people. Known only to the server that holds the room.
    int bots = 0;
    // The port of the server's host that holds the room, where a client of another server is
    // sent for a seat in it; set by the server when it publishes.
    uint16_t port = 0;
};

struct MatchRequest {
    std::string applicationId;
    std::string gameVersion;
    protocol::Properties expected;
    uint8_t expectedMaxPlayers = 0;  // 0: any size
    bool operator==(const MatchRequest&) const = default;
};

// A place in a room that a random join found. Taken, not only seen: until it is used or lapses,
// nobody else gets it.
struct Seat {
    std::string room;
    // Set when another server holds the room: the client goes there and claims the seat with the
    // ticket.
    std::string host;
    uint16_t port = 0;
    uint64_t ticket = 0;
};

// A seat claimed on the server that holds its room; or, with no room, a searcher sent here to
// make its room on this server, the least loaded one.
struct ClaimedSeat {
    std::string room;
    std::string applicationId;
    std::string gameVersion;
    std::string lead;  // the search it leads (see LeadSearch), passed on with it; may be empty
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

    // --- what only a lobby shared by several servers does; one of a single server needs none ---

    // FindRandom, with the seat taken for a client at `clientHost`.
    virtual std::optional<Seat> TakeSeat(const MatchRequest& request,
                                         const std::string& clientHost) {
        std::optional<std::string> room = FindRandom(request);
        if (!room) return std::nullopt;
        Seat seat;
        seat.room = *room;
        return seat;
    }
    // A seat another server handed out for one of this server's rooms: good once, from the
    // address it was given to, until it lapses.
    // `session` is the claimant here; a searcher sent to make its room leads from now on.
    virtual std::optional<ClaimedSeat> ClaimSeat(uint64_t ticket, const std::string& clientHost,
                                                 uint32_t session) {
        return std::nullopt;
    }
    // For a searcher about to make a room: when another server is less loaded, a ticket (with no
    // room) to go and make it there instead, taking the lead of its search along.
    virtual std::optional<Seat> PlaceRoom(const MatchRequest& request, uint32_t session,
                                          const std::string& clientHost) {
        return std::nullopt;
    }
    // A search that found no room is about to make one: false when a searcher on another server
    // is making that room already (this one then waits for it, see HeldSearches.h).
    virtual bool LeadSearch(const MatchRequest& request, uint32_t session) { return true; }
    // The session that led the search made its room, or went.
    virtual void EndSearch(const MatchRequest& request, uint32_t session) {}
    // The same for a lead a claimed seat passed on (ClaimedSeat::lead).
    virtual void EndLead(const std::string& lead, uint32_t session) {}
    // Appended to the names of this server's rooms, so that rooms of different servers in one
    // lobby never share a name.
    virtual std::string RoomNameSuffix() const { return ""; }
    // True when every look costs a round trip to a lobby other servers share.
    virtual bool IsShared() const { return false; }
    // Often, once the server listens: a shared lobby registers the server (named by its first
    // host's `port`), renews its lease and tells how loaded it is and at which port (`freestPort`,
    // its least busy host's) a room sent to it is best made.
    virtual void Heartbeat(uint16_t port, uint16_t freestPort, size_t players, double now) {}

    // Whether the client connected from `clientHost`:`clientPort` is a player this server sent
    // itself (a bot filling a room): a room left to such players alone has nobody to race for.
    virtual bool IsOurBot(const std::string& clientHost, uint16_t clientPort) { return false; }
};

}  // namespace net
