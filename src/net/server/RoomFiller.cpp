/*
 * Keeps a map of the latest listing of each published room beside the wrapped lobby, and lets a
 * worker thread ask for players from it. Publish and Withdraw go to the inner lobby first and then
 * update the map; the other lobby calls are only passed on. The worker runs Check about five times
 * a second. `mutex_` guards the map and the stop flag, and is held neither during calls to the
 * inner lobby nor while a player is being asked for.
 */
#include "net/server/RoomFiller.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace net {

namespace {

// Steady, so a change of the wall clock neither shortens nor stretches a room's wait.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

RoomFiller::RoomFiller(std::unique_ptr<Lobby> inner, RoomFillSettings settings, AddPlayer addPlayer)
    : inner_(std::move(inner)), settings_(settings), addPlayer_(std::move(addPlayer)) {
    // At zero or below no thread starts, so nobody is ever asked for, while the map is still kept
    // up to date.
    if (settings_.fillAfterSeconds > 0) thread_ = std::thread([this] { Run(); });
}

RoomFiller::~RoomFiller() {
    {
        // Set under the lock, so the worker cannot miss it between testing the flag and starting
        // to wait.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void RoomFiller::Publish(const RoomListing& listing) {
    inner_->Publish(listing);
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the first listing starts the wait; later ones keep `since`. Withdraw erases the entry,
    // so a room of the same name listed afterwards waits from the beginning.
    auto [it, added] = rooms_.try_emplace(listing.name);
    Waiting& room = it->second;
    if (added) room.since = Now();
    // Whoever came in was one of those on the way, as far as the count goes.
    int arrived = listing.playerCount - room.listing.playerCount;
    // With 2 on the way, a count going from 3 to 4 leaves 1, and from 3 to 6 leaves 0, not -1. A
    // falling count changes nothing here.
    if (!added && arrived > 0) room.onTheWay = std::max(0, room.onTheWay - arrived);
    room.listing = listing;
}

void RoomFiller::Withdraw(const std::string& roomName) {
    inner_->Withdraw(roomName);
    std::lock_guard<std::mutex> lock(mutex_);
    rooms_.erase(roomName);
}

std::optional<std::string> RoomFiller::FindRandom(const MatchRequest& request) {
    return inner_->FindRandom(request);
}

size_t RoomFiller::RoomCount() const {
    return inner_->RoomCount();
}

std::optional<Seat> RoomFiller::TakeSeat(const MatchRequest& request,
                                         const std::string& clientHost) {
    return inner_->TakeSeat(request, clientHost);
}
std::optional<ClaimedSeat> RoomFiller::ClaimSeat(uint64_t ticket, const std::string& clientHost,
                                                 uint32_t session) {
    return inner_->ClaimSeat(ticket, clientHost, session);
}
std::optional<Seat> RoomFiller::PlaceRoom(const MatchRequest& request, uint32_t session,
                                          const std::string& clientHost) {
    return inner_->PlaceRoom(request, session, clientHost);
}
bool RoomFiller::LeadSearch(const MatchRequest& request, uint32_t session) {
    return inner_->LeadSearch(request, session);
}
void RoomFiller::EndSearch(const MatchRequest& request, uint32_t session) {
    inner_->EndSearch(request, session);
}
void RoomFiller::EndLead(const std::string& lead, uint32_t session) {
    inner_->EndLead(lead, session);
}
std::string RoomFiller::RoomNameSuffix() const {
    return inner_->RoomNameSuffix();
}
void RoomFiller::Heartbeat(uint16_t port, uint16_t freestPort, size_t players, double now) {
    inner_->Heartbeat(port, freestPort, players, now);
}

void RoomFiller::Check(double now) {
    std::vector<RoomListing> ask;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [name, room] : rooms_) {
            const RoomListing& l = room.listing;
            // One time serves all of them: each successful ask renews it, and they are given up
            // together.
            if (room.onTheWay > 0 && now - room.askedAt > settings_.arrivalSeconds)
                room.onTheWay = 0;
            // With 4 places, 2 players in and 1 on the way, one more may be asked for; with 2 on
            // the way, none.
            int free = l.maxPlayers - l.playerCount - room.onTheWay;
            if (!l.isOpen || !l.isVisible || l.playerCount == 0 || free <= 0) continue;
            if (now - room.since < settings_.fillAfterSeconds) continue;
            if (now - room.lastAsked < settings_.everySeconds) continue;
            // Noted before the outcome is known, so a failed ask also waits `everySeconds` before
            // the next.
            room.lastAsked = now;
            ask.push_back(l);
        }
    }
    // Outside the lock: starting a player may take a moment.
    for (const RoomListing& l : ask) {
        if (!addPlayer_(l)) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        // Looked up again because the room may have been withdrawn while the lock was released.
        auto it = rooms_.find(l.name);
        if (it == rooms_.end()) continue;
        it->second.onTheWay += 1;
        it->second.askedAt = now;
    }
}

void RoomFiller::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::milliseconds(200));
        if (stopping_) break;
        // Check takes the same mutex, which is not recursive, so holding it here would deadlock.
        lock.unlock();
        Check(Now());
        lock.lock();
    }
}

}  // namespace net
