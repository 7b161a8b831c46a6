// Rooms that fill up when nobody else comes: a lobby that watches every room the server lists and,
// once an open room has waited `fillAfterSeconds` with free places, asks for one more player for
// it every `everySeconds` until it is full. The players asked for are on their way until the room
// shows them (or a while has passed), so a room is never sent more than its free places; whoever
// comes first takes a place, and the room's own capacity check settles the rest.
//
// It wraps the lobby the server would use and passes everything through, so the server needs no
// change to have it: it checks on a thread of its own. It sees only the rooms its server
// publishes, so servers that share a lobby each fill their own rooms.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "net/server/Lobby.h"

namespace net {

struct RoomFillSettings {
    double fillAfterSeconds = 12;  // 0: never
    double everySeconds = 1;
    // A player asked for that has not arrived by then is not counted on any more.
    double arrivalSeconds = 20;
};

class RoomFiller : public Lobby {
  public:
    // Asked to send one player to the room; false when none could be sent.
    using AddPlayer = std::function<bool(const RoomListing& room)>;

    RoomFiller(std::unique_ptr<Lobby> inner, RoomFillSettings settings, AddPlayer addPlayer);
    ~RoomFiller() override;

    void Publish(const RoomListing& listing) override;
    void Withdraw(const std::string& roomName) override;
    std::optional<std::string> FindRandom(const MatchRequest& request) override;
    size_t RoomCount() const override;
    std::optional<Seat> TakeSeat(const MatchRequest& request,
                                 const std::string& clientHost) override;
    std::optional<ClaimedSeat> ClaimSeat(uint64_t ticket, const std::string& clientHost,
                                         uint32_t session) override;
    std::optional<Seat> PlaceRoom(const MatchRequest& request, uint32_t session,
                                  const std::string& clientHost) override;
    bool LeadSearch(const MatchRequest& request, uint32_t session) override;
    void EndSearch(const MatchRequest& request, uint32_t session) override;
    void EndLead(const std::string& lead, uint32_t session) override;
    std::string RoomNameSuffix() const override;
    bool IsShared() const override { return inner_->IsShared(); }
    void Heartbeat(uint16_t port, uint16_t freestPort, size_t players, double now) override;

  private:
    // One look at the rooms at time `now` (seconds on the steady clock).
    void Check(double now);
    struct Waiting {
        RoomListing listing;
        double since = 0;  // listed first
        double lastAsked = -1e9;
        int onTheWay = 0;    // asked for, not yet in
        double askedAt = 0;  // the latest of those
    };
    void Run();

    std::unique_ptr<Lobby> inner_;
    RoomFillSettings settings_;
    AddPlayer addPlayer_;
    mutable std::mutex mutex_;
    std::map<std::string, Waiting> rooms_;
    bool stopping_ = false;
    std::condition_variable wake_;
    std::thread thread_;
};

}  // namespace net
