// Rooms that fill up when nobody else comes: a lobby that watches every room the server lists and,
// once an open room with a person in it has waited `fillAfterSeconds` with free places, asks for
// one more player for it every `everySeconds` until it is full. The players asked for are on their
// way until the room shows them (or a while has passed), so a room is never sent more than its
// free places; whoever comes first takes a place, and the room's own capacity check settles the
// rest. A room whose people have all left gets nobody more: it would race with nobody watching.
//
// The players that may be sent at once are few (the server's bots are processes), so they are
// shared out: each round the rooms that waited longest since they were last sent one come first,
// one player each, as far as the spare ones go. A room that has to wait for one is logged once
// for that wait, not every round.
//
// It wraps the lobby the server would use and passes everything through, checking on a thread of
// its own; the server only counts, in each listing, the members that are its own bots (asking
// IsOurBot as each client connects), which is how a room's people are told from them. It sees only
// the rooms its server publishes, so servers that share a lobby each fill their own rooms.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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
    struct Players {
        AddPlayer add;
        // How many more may be sent now; none given: as many as are asked for.
        std::function<size_t()> spare;
        // See Lobby::IsOurBot; none given: the inner lobby's answer.
        std::function<bool(const std::string& host, uint16_t port)> isOurs;
    };

    RoomFiller(std::unique_ptr<Lobby> inner, RoomFillSettings settings, Players players);
    RoomFiller(std::unique_ptr<Lobby> inner, RoomFillSettings settings, AddPlayer add)
        : RoomFiller(std::move(inner), settings, Players{std::move(add), nullptr, nullptr}) {}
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
    bool IsOurBot(const std::string& clientHost, uint16_t clientPort) override;

    // The players a room still wants sent, `onTheWay` being on their way: its free places, or
    // none when it is closed, hidden or holds no person.
    static int Need(const RoomListing& room, int onTheWay);
    // A room whose turn to be sent a player has come.
    struct Due {
        double lastSent;  // when it was last sent one (very long ago: never)
        double since;     // listed first
    };
    // Which of them are sent one now, `spare` being how many may be sent: at most one each,
    // those sent one longest ago first, then those waiting longest. Indexes into `due`.
    static std::vector<size_t> Share(const std::vector<Due>& due, size_t spare);

  private:
    // One look at the rooms at time `now` (seconds on the steady clock).
    void Check(double now);
    struct Waiting {
        RoomListing listing;
        double since = 0;  // listed first
        double lastAsked = -1e9;
        double lastSent = -1e9;  // when a player was last sent
        int onTheWay = 0;        // asked for, not yet in
        double askedAt = 0;      // the latest of those
        bool toldWaiting = false;
    };
    void Run();

    std::unique_ptr<Lobby> inner_;
    RoomFillSettings settings_;
    Players players_;
    mutable std::mutex mutex_;
    std::map<std::string, Waiting> rooms_;
    bool stopping_ = false;
    std::condition_variable wake_;
    std::thread thread_;
};

}  // namespace net
