// What the hosts of one server share to find each other's rooms: the lobby, the searches held
// for a room being made, which host holds which room, and the seats of clients on their way from
// one host to another. One lock guards it all; a host takes it only for matchmaking, for a
// player entering or leaving a room and for a room's flags, never for the relaying that is most
// of its work. A host that finds a room on another host takes a seat there under the same lock,
// so rooms never take more players than they hold, and the lobby's serial order is the same for
// every host.
//
// A seat is a ticket: issued by one host to a client it sends to another (see MoveToHost), good
// once, at that host, from the same address, until it lapses. Tickets are 64 random bits, so a
// client can't claim a seat it was not given. Servers that share a lobby send clients to each
// other the same way, with tickets the shared lobby issues and keeps (RedisLobby.h): a ticket
// claimed here that no host of this server issued is asked after there.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/server/HeldSearches.h"
#include "net/server/Lobby.h"

namespace net {

class Matchmaker {
  public:
    struct Ticket {
        size_t host = 0;         // where it is to be claimed
        std::string clientHost;  // the address it was given to
        std::string applicationId;
        std::string gameVersion;
        std::string room;  // the room it holds a seat in; empty for a client not yet welcomed
        double until = 0;
        // No room: a searcher another server of the lobby sent here to make its room, with the
        // lead of its search (ClaimedSeat::lead).
        bool makeRoom = false;
        std::string lead;
    };
    // A room a random join found, with a seat taken in it: on a host of this server, or on
    // another server of the lobby (`elsewhere`, whose ticket the client takes there).
    struct Found {
        std::string room;
        size_t host = 0;
        std::optional<Seat> elsewhere;
    };

    Matchmaker(std::unique_ptr<Lobby> lobby, double holdSeconds, size_t hosts);
    // Shared with other servers (see Lobby::IsShared); it never changes, so needs no lock.
    bool IsShared() const { return lobby_->IsShared(); }
    // See Lobby::IsOurBot; needs no lock either.
    bool IsOurBot(const std::string& clientHost, uint16_t clientPort) {
        return lobby_->IsOurBot(clientHost, clientPort);
    }

    // Everything below needs the lock held.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

    HeldSearches& held() { return held_; }
    // A room's public face, from the host that holds it.
    void Publish(size_t host, const RoomListing& listing);
    void Withdraw(const std::string& room);
    // For a client at `clientHost`.
    std::optional<Found> FindRandom(const MatchRequest& request, const std::string& clientHost);
    // For a searcher about to make a room: a seat on a less loaded server of the lobby to make
    // it there instead.
    std::optional<Seat> PlaceRoom(const MatchRequest& request, uint32_t session,
                                  const std::string& clientHost) {
        return lobby_->PlaceRoom(request, session, clientHost);
    }
    void EndLead(const std::string& lead, uint32_t session) { lobby_->EndLead(lead, session); }
    std::string RoomNameSuffix() const { return lobby_->RoomNameSuffix(); }
    // See Lobby::Heartbeat; `players` by host, `ports` the hosts'.
    void Heartbeat(const std::vector<uint16_t>& ports, const std::vector<size_t>& players,
                   double now);
    // Clients that are on the host now or on their way to it.
    size_t LoadOf(size_t host, size_t playersThere) const;
    // Takes a seat (in `ticket.room`, when it names one) for a client sent to `ticket.host`.
    uint64_t Issue(Ticket ticket);
    // The ticket, when it is good here and now; it is used up either way. `session` is the
    // claimant, who takes over the lead a searcher sent here to make its room brings along.
    // A good ticket's seat passes to the claimant with no listing in between: the caller
    // publishes its room once the claimant is in (or is turned away).
    std::optional<Ticket> Claim(uint64_t id, size_t host, const std::string& clientHost,
                                uint32_t session, double now);
    // Tickets that lapsed (their clients never came) give their seats back; returns how many.
    size_t ExpireTickets(double now);
    bool HasTickets() const { return !tickets_.empty(); }
    size_t RoomCount() const { return lobby_->RoomCount(); }

  private:
    struct Entry {
        size_t host = 0;
        RoomListing listing;  // as its host last told it
        int seatsInTransit = 0;
    };
    void Republish(Entry& entry);
    // `republish`: the room's listing is written again at once, the seat free in it.
    void GiveBack(const Ticket& ticket, bool republish = true);

    std::mutex mutex_;
    std::unique_ptr<Lobby> lobby_;
    HeldSearches held_;
    std::unordered_map<std::string, Entry> rooms_;
    std::unordered_map<uint64_t, Ticket> tickets_;
    std::vector<size_t> inTransitTo_;  // by host
    std::mt19937_64 random_;
};

}  // namespace net
