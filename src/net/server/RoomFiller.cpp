#include "net/server/RoomFiller.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/app/Log.h"
#include "net/server/LogText.h"

namespace net {

namespace {

// Steady, so a change of the wall clock neither shortens nor stretches a room's wait.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

RoomFiller::RoomFiller(std::unique_ptr<Lobby> inner, RoomFillSettings settings, Players players)
    : inner_(std::move(inner)), settings_(settings), players_(std::move(players)) {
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

bool RoomFiller::IsOurBot(const std::string& clientHost, uint16_t clientPort) {
    return players_.isOurs ? players_.isOurs(clientHost, clientPort)
                           : inner_->IsOurBot(clientHost, clientPort);
}

int RoomFiller::Need(const RoomListing& room, int onTheWay) {
    bool people = room.playerCount > room.bots;
    if (!room.isOpen || !room.isVisible || !people) return 0;
    return std::max(0, room.maxPlayers - room.playerCount - onTheWay);
}

std::vector<size_t> RoomFiller::Share(const std::vector<Due>& due, size_t spare) {
    std::vector<size_t> order(due.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::pair{due[a].lastSent, due[a].since} < std::pair{due[b].lastSent, due[b].since};
    });
    if (order.size() > spare) order.resize(spare);
    return order;
}

void RoomFiller::Check(double now) {
    // Asked before the lock: whoever counts them has a lock of its own.
    size_t spare = players_.spare ? players_.spare() : SIZE_MAX;
    std::vector<RoomListing> ask;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Waiting*> rooms;
        std::vector<Due> due;
        for (auto& [name, room] : rooms_) {
            if (room.onTheWay > 0 && now - room.askedAt > settings_.arrivalSeconds)
                room.onTheWay = 0;
            if (Need(room.listing, room.onTheWay) == 0) {
                room.toldWaiting = false;
                continue;
            }
            if (now - room.since < settings_.fillAfterSeconds) continue;
            if (now - room.lastAsked < settings_.everySeconds) continue;
            rooms.push_back(&room);
            due.push_back({room.lastSent, room.since});
        }
        std::vector<bool> served(rooms.size(), false);
        for (size_t i : Share(due, spare)) {
            served[i] = true;
            rooms[i]->lastAsked = now;
            ask.push_back(rooms[i]->listing);
        }
        for (size_t i = 0; i < rooms.size(); ++i) {
            if (served[i] || rooms[i]->toldWaiting) continue;
            rooms[i]->toldWaiting = true;
            engine::EngineLog().warn(
                "Room {} waits for players, but every bot the server may run is busy",
                LogText(rooms[i]->listing.name));
        }
    }
    // Outside the lock: starting a player may take a moment.
    for (const RoomListing& l : ask) {
        if (!players_.add(l)) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = rooms_.find(l.name);
        if (it == rooms_.end()) continue;
        it->second.onTheWay += 1;
        it->second.askedAt = now;
        it->second.lastSent = now;
        it->second.toldWaiting = false;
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
