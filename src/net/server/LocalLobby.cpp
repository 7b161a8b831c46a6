/*
 * Publish and Withdraw keep three maps in step for FindRandom to read: a listing is stored by
 * name, reachable by serial, and its serial sits in a set under each key it can be found by.
 * KeyFor builds the keys for listings and requests alike, so a change to it reaches both sides.
 * The index only narrows the search; Matches decides, and the serial picked becomes the cursor for
 * the next request, whatever that one asks for.
 */
#include "net/server/LocalLobby.h"

#include <algorithm>
#include <cstring>

namespace net {

namespace {

// The length in front keeps neighbouring fields apart: "ab" then "c" gives 2:ab1:c, while "a" then
// "bc" gives 1:a2:bc.
void AppendField(std::string& key, std::string_view field) {
    key += std::to_string(field.size());
    key += ':';
    key += field;
}

void AppendFloats(std::string& key, std::initializer_list<float> values) {
    for (float v : values) {
        if (v == 0.f) v = 0.f;  // -0 equals 0, so both must land under one key
        char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        key.append(bytes, sizeof v);
    }
}

// Values that compare equal give equal text; Matches still has the last word.
void AppendValue(std::string& key, const Value& value) {
    // The variant's index goes first, so values of different kinds never share a key.
    key += char('0' + value.index());
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>)
                key += std::to_string(v);
            else if constexpr (std::is_same_v<T, float>)
                AppendFloats(key, {v});
            else if constexpr (std::is_same_v<T, std::string>)
                AppendField(key, v);
            else if constexpr (std::is_same_v<T, engine::Vector3>)
                AppendFloats(key, {v.x, v.y, v.z});
            else
                AppendFloats(key, {v.x, v.y, v.z, v.w});
        },
        value);
}

// Size 0 stands for "any size"; no property for a request that expects none.
std::string KeyFor(const std::string& applicationId, const std::string& gameVersion, uint8_t size,
                   const std::string* property = nullptr, const Value* value = nullptr) {
    std::string key;
    AppendField(key, applicationId);
    AppendField(key, gameVersion);
    key += char(size);
    if (property) {
        AppendField(key, *property);
        AppendValue(key, *value);
    }
    return key;
}

}  // namespace

// A joinable room for 4 with two listed properties gets six keys: three under size 4 and three
// under size 0. A full, closed or hidden room gets none, so it drops out of every search but keeps
// its entry and serial.
std::vector<std::string> LocalLobby::KeysOf(const RoomListing& room) {
    std::vector<std::string> keys;
    if (!room.isOpen || !room.isVisible || room.playerCount >= room.maxPlayers) return keys;
    for (uint8_t size : {room.maxPlayers, uint8_t(0)}) {
        keys.push_back(KeyFor(room.applicationId, room.gameVersion, size));
        for (const auto& [name, value] : room.lobbyProperties)
            keys.push_back(KeyFor(room.applicationId, room.gameVersion, size, &name, &value));
    }
    return keys;
}

void LocalLobby::Index(const Entry& entry) {
    for (const std::string& key : KeysOf(entry.listing)) index_[key].insert(entry.serial);
}

// Works the keys out again from the stored listing, so it must run while that is still the listing
// that was indexed. Sets left empty are erased, or keys of past rooms would pile up.
void LocalLobby::Unindex(const Entry& entry) {
    for (const std::string& key : KeysOf(entry.listing)) {
        auto found = index_.find(key);
        if (found == index_.end()) continue;
        found->second.erase(entry.serial);
        if (found->second.empty()) index_.erase(found);
    }
}

void LocalLobby::Publish(const RoomListing& listing) {
    auto [found, added] = rooms_.try_emplace(listing.name, Entry{nextSerial_, listing});
    Entry& entry = found->second;
    if (added) {
        ++nextSerial_;
        // Pointers to elements of an unordered_map survive rehashing, so this one holds until
        // Withdraw erases the entry.
        bySerial_[entry.serial] = &entry;
    } else {
        // The old keys must go before the listing is overwritten, or the serial would stay under
        // keys nobody can work out any more.
        Unindex(entry);
        entry.listing = listing;
    }
    Index(entry);
}

void LocalLobby::Withdraw(const std::string& roomName) {
    auto found = rooms_.find(roomName);
    if (found == rooms_.end()) return;
    Unindex(found->second);
    bySerial_.erase(found->second.serial);
    rooms_.erase(found);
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
    // Every candidate is under each of the request's keys; the fewest rooms are walked under the
    // smallest, and a key nobody is under means no room matches.
    const std::set<uint64_t>* candidates = nullptr;
    auto consider = [&](const std::string& key) {
        auto found = index_.find(key);
        static const std::set<uint64_t> none;
        const std::set<uint64_t>& serials = found == index_.end() ? none : found->second;
        if (!candidates || serials.size() < candidates->size()) candidates = &serials;
    };
    // Property keys already carry application, version and size, so the plain key is needed only
    // when nothing is expected. Either way `candidates` is set at least once.
    if (request.expected.empty())
        consider(KeyFor(request.applicationId, request.gameVersion, request.expectedMaxPlayers));
    for (const auto& [name, value] : request.expected)
        consider(KeyFor(request.applicationId, request.gameVersion, request.expectedMaxPlayers,
                        &name, &value));
    auto matches = [&](uint64_t serial) { return Matches(bySerial_.at(serial)->listing, request); };
    // With candidates 2, 5 and 9 and 5 picked last, the order tried is 9, then 2, then 5 itself.
    auto after = candidates->upper_bound(lastPicked_);
    auto picked = std::find_if(after, candidates->end(), matches);
    if (picked == candidates->end()) {
        picked = std::find_if(candidates->begin(), after, matches);
        if (picked == after) return std::nullopt;
    }
    lastPicked_ = *picked;
    return bySerial_.at(*picked)->listing.name;
}

}  // namespace net
