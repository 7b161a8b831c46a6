#include "net/server/Matchmaker.h"

#include <cassert>

namespace net {

Matchmaker::Matchmaker(std::unique_ptr<Lobby> lobby, double holdSeconds, size_t hosts)
    : lobby_(std::move(lobby)), held_(holdSeconds), inTransitTo_(hosts, 0) {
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
    RoomListing listing = entry.listing;
    listing.playerCount += entry.seatsInTransit;
    lobby_->Publish(listing);
}

void Matchmaker::Withdraw(const std::string& room) {
    rooms_.erase(room);
    lobby_->Withdraw(room);
}

std::optional<Matchmaker::Found> Matchmaker::FindRandom(const MatchRequest& request) {
    std::optional<std::string> name = lobby_->FindRandom(request);
    if (!name) return std::nullopt;
    auto found = rooms_.find(*name);
    if (found == rooms_.end()) return std::nullopt;
    return Found{*name, found->second.host};
}

size_t Matchmaker::LoadOf(size_t host, size_t playersThere) const {
    return playersThere + inTransitTo_[host];
}

uint64_t Matchmaker::Issue(Ticket ticket) {
    uint64_t id = 0;
    while (id == 0 || tickets_.count(id)) id = random_();
    if (auto room = rooms_.find(ticket.room); room != rooms_.end()) {
        room->second.seatsInTransit++;
        Republish(room->second);
    }
    inTransitTo_[ticket.host]++;
    tickets_.emplace(id, std::move(ticket));
    return id;
}

void Matchmaker::GiveBack(const Ticket& ticket) {
    assert(inTransitTo_[ticket.host] > 0);
    inTransitTo_[ticket.host]--;
    if (auto room = rooms_.find(ticket.room); room != rooms_.end()) {
        room->second.seatsInTransit--;
        Republish(room->second);
    }
}

std::optional<Matchmaker::Ticket> Matchmaker::Claim(uint64_t id, size_t host,
                                                    const std::string& clientHost, double now) {
    auto found = tickets_.find(id);
    if (found == tickets_.end()) return std::nullopt;
    Ticket ticket = std::move(found->second);
    tickets_.erase(found);
    GiveBack(ticket);
    if (ticket.host != host || ticket.clientHost != clientHost || now > ticket.until)
        return std::nullopt;
    return ticket;
}

size_t Matchmaker::ExpireTickets(double now) {
    size_t expired = 0;
    for (auto it = tickets_.begin(); it != tickets_.end();) {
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
