/*
 * Keeps, beside the lobby's listings, a count of clients sent from host to host. Issue raises it
 * and GiveBack lowers it, both for the target host and for the room the ticket names, and
 * Republish adds the room's share to the listing the lobby sees. An issued ticket ends in Claim or
 * ExpireTickets, and both give its seat back.
 */
#include "net/server/Matchmaker.h"

#include <cassert>

namespace net {

// `lobby_` is declared before `held_`, so it is set when `held_` takes the raw pointer and is
// destroyed after it.
Matchmaker::Matchmaker(std::unique_ptr<Lobby> lobby, double holdSeconds, size_t hosts)
    : lobby_(std::move(lobby)),
      held_(holdSeconds, lobby_->IsShared() ? lobby_.get() : nullptr),
      inTransitTo_(hosts, 0) {
    std::random_device entropy;
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy()};
    random_.seed(seed);
}

void Matchmaker::Publish(size_t host, const RoomListing& listing) {
    Entry& entry = rooms_[listing.name];
    entry.host = host;
    entry.listing = listing;
    Republish(entry);
}

void Matchmaker::Republish(Entry& entry) {
    // A copy, so that `entry.listing` stays as the host told it: 3 players and 1 seat in transit
    // go out as 4, and a room for 4 then counts as full.
    RoomListing listing = entry.listing;
    listing.playerCount += entry.seatsInTransit;
    lobby_->Publish(listing);
}

void Matchmaker::Withdraw(const std::string& room) {
    rooms_.erase(room);
    lobby_->Withdraw(room);
}

std::optional<Matchmaker::Found> Matchmaker::FindRandom(const MatchRequest& request,
                                                        const std::string& clientHost) {
    std::optional<Seat> seat = lobby_->TakeSeat(request, clientHost);
    if (!seat) return std::nullopt;
    // Braces evaluate left to right, so the room's name is copied before the seat is moved from.
    if (!seat->host.empty()) return Found{seat->room, 0, std::move(seat)};
    auto found = rooms_.find(seat->room);
    if (found == rooms_.end()) {
        lobby_->Withdraw(seat->room);  // a listing left over from before a restart
        return std::nullopt;
    }
    return Found{seat->room, found->second.host, std::nullopt};
}

// Clients on their way count in the choice: with 5 and 3 players and 3 more bound for the second
// host, the loads are 5 and 6 and the first is freest. Ties go to the earlier host. `ports` must
// not be empty, and `players` needs an element for each port.
void Matchmaker::Heartbeat(const std::vector<uint16_t>& ports, const std::vector<size_t>& players,
                           double now) {
    size_t freest = 0;
    for (size_t h = 1; h < ports.size(); ++h)
        if (LoadOf(h, players[h]) < LoadOf(freest, players[freest])) freest = h;
    size_t total = 0;
    for (size_t count : players) total += count;
    lobby_->Heartbeat(ports.front(), ports[freest], total, now);
}

size_t Matchmaker::LoadOf(size_t host, size_t playersThere) const {
    return playersThere + inTransitTo_[host];
}

uint64_t Matchmaker::Issue(Ticket ticket) {
    uint64_t id = 0;
    while (id == 0 || tickets_.count(id)) id = random_();
    // Reads `ticket.room`, so it comes before the ticket is moved into the map. A ticket that
    // names no known room counts only towards its host.
    if (auto room = rooms_.find(ticket.room); room != rooms_.end()) {
        room->second.seatsInTransit++;
        Republish(room->second);
    }
    inTransitTo_[ticket.host]++;
    tickets_.emplace(id, std::move(ticket));
    return id;
}

void Matchmaker::GiveBack(const Ticket& ticket, bool republish) {
    assert(inTransitTo_[ticket.host] > 0);
    inTransitTo_[ticket.host]--;
    if (auto room = rooms_.find(ticket.room); room != rooms_.end()) {
        room->second.seatsInTransit--;
        if (republish) Republish(room->second);
    }
}

std::optional<Matchmaker::Ticket> Matchmaker::Claim(uint64_t id, size_t host,
                                                    const std::string& clientHost, uint32_t session,
                                                    double now) {
    auto found = tickets_.find(id);
    if (found == tickets_.end()) {
        std::optional<ClaimedSeat> seat = lobby_->ClaimSeat(id, clientHost, session);
        // For a seat in a room, RedisLobby fills in the application only while this server still
        // has that room.
        if (!seat || seat->applicationId.empty()) return std::nullopt;
        // This ticket never enters `tickets_` and was not counted here, so no GiveBack follows.
        Ticket ticket;
        ticket.host = host;
        ticket.clientHost = clientHost;
        ticket.applicationId = std::move(seat->applicationId);
        ticket.gameVersion = std::move(seat->gameVersion);
        ticket.room = std::move(seat->room);
        ticket.makeRoom = ticket.room.empty();
        ticket.lead = std::move(seat->lead);
        ticket.until = now;
        return ticket;
    }
    Ticket ticket = std::move(found->second);
    tickets_.erase(found);
    bool good = ticket.host == host && ticket.clientHost == clientHost && now <= ticket.until;
    // A listing written between giving the seat back and the claimant's entry would show it
    // free, and another server of a shared lobby could hand it out a second time.
    GiveBack(ticket, !good);
    if (!good) return std::nullopt;
    return ticket;
}

size_t Matchmaker::ExpireTickets(double now) {
    size_t expired = 0;
    for (auto it = tickets_.begin(); it != tickets_.end();) {
        // A ticket is still good at exactly `until`, as in Claim.
        if (now <= it->second.until) {
            ++it;
            continue;
        }
        GiveBack(it->second);
        it = tickets_.erase(it);
        ++expired;
    }
    return expired;
}

}  // namespace net
