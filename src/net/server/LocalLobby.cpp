#include "net/server/LocalLobby.h"

#include <algorithm>

namespace net {

void LocalLobby::Publish(const RoomListing& listing) {
    for (Entry& entry : rooms_)
        if (entry.listing.name == listing.name) {
            entry.listing = listing;
            return;
        }
    rooms_.push_back({nextSerial_++, listing});
}

void LocalLobby::Withdraw(const std::string& roomName) {
    std::erase_if(rooms_, [&](const Entry& e) { return e.listing.name == roomName; });
}

bool LocalLobby::Matches(const RoomListing& room, const MatchRequest& request) {
    if (!room.isOpen || !room.isVisible || room.playerCount >= room.maxPlayers) return false;
    if (room.applicationId != request.applicationId || room.gameVersion != request.gameVersion)
        return false;
    if (request.expectedMaxPlayers != 0 && room.maxPlayers != request.expectedMaxPlayers)
        return false;
    for (const auto& [key, value] : request.expected) {
        auto found = room.lobbyProperties.find(key);
        if (found == room.lobbyProperties.end() || !(found->second == value)) return false;
    }
    return true;
}

std::optional<std::string> LocalLobby::FindRandom(const MatchRequest& request) {
    const Entry* first = nullptr;
    const Entry* next = nullptr;
    for (const Entry& entry : rooms_) {
        if (!Matches(entry.listing, request)) continue;
        if (!first) first = &entry;
        if (entry.serial > lastPicked_) {
            next = &entry;
            break;
        }
    }
    const Entry* picked = next ? next : first;
    if (!picked) return std::nullopt;
    lastPicked_ = picked->serial;
    return picked->listing.name;
}

}  // namespace net
