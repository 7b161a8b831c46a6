// Random joins that found no room while one they would match is being made. Players who search
// in the same instant would otherwise all be told that nothing matched, and each would make a
// room of its own. The first of them is told so and makes the room; the others wait for it
// (at most the hold time) and are let in, in the order they asked, as soon as it exists. When
// it fills up, the next one waiting is the one told to make another.
//
// "Being made" means: a searcher with the same request was told that nothing matched moments
// ago, and has not yet made a room or gone. "Moments" are the hold time plus four of that
// searcher's round trips: its room can't exist before the answer has reached it and its request
// has come back, and on a lossy network either may have to be sent again, each resend waiting
// at least a round trip more. A far player
// would otherwise let the others' holds run out before its room is there, and each of them would
// make a room of its own. The client still sees only a joined room or a failed random join.
// Servers that share a lobby also wait for a room that a searcher on another of them is making
// (Lobby::LeadSearch), so searchers who reached different servers meet too.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "net/server/Lobby.h"

namespace net {

class HeldSearches {
  public:
    enum class Outcome { Joined, NoRoom, Gone, Elsewhere };
    // Tries the session's search again: into a room, no room for it, no longer searching, or
    // not the caller's to settle (a session of another host; it stays as it is).
    using Retry = std::function<Outcome(uint32_t session, const MatchRequest& request)>;
    // Tells the session that nothing matched; it will make the room.
    using Fail = std::function<void(uint32_t session, const MatchRequest& request)>;

    // `lobby`, when set, tells of searches led on other servers; it outlives this.
    explicit HeldSearches(double holdSeconds, Lobby* lobby = nullptr)
        : holdSeconds_(holdSeconds), lobby_(lobby) {}

    // For a search that found no room: true when it is held, false when the searcher is to be
    // told that nothing matched (it then counts as making that room). `roundTrip` is the
    // searcher's round trip to the server, in seconds.
    bool HoldOrLead(uint32_t session, const MatchRequest& request, double now, double roundTrip);
    // The session made its room, or left.
    void Done(uint32_t session);
    // The session goes to make its room on another server, which takes its lead over.
    void HandOver(uint32_t session);
    // Lets held searches into rooms that now have a place, and fails those whose hold is over
    // or whose room is no longer being made (the first of them then makes it).
    void Settle(double now, const Retry& retry, const Fail& fail);
    bool Idle() const { return held_.empty() && making_.empty(); }

  private:
    struct Search {
        uint32_t session;
        MatchRequest request;
        double until;
        double roundTrip;
    };
    // Until when a room of the request is being made; 0 when none is.
    double BeingMadeUntil(const MatchRequest& request, uint32_t except) const;
    bool BeingMade(const MatchRequest& request, uint32_t except) const {
        return BeingMadeUntil(request, except) > 0;
    }
    // Behind a shared lobby the lead in it lasts the hold: a making that outlived it here would
    // still hold this server's searchers while another server's took the lead and made a second
    // room.
    double MakingUntil(double now, double roundTrip) const {
        return now + holdSeconds_ + (lobby_ ? 0.0 : 4 * roundTrip);
    }
    // Being made here by another session, or elsewhere; otherwise `session` leads from now on.
    bool MadeByAnother(const MatchRequest& request, uint32_t session) const;

    double holdSeconds_;
    Lobby* lobby_;
    std::deque<Search> held_;     // in the order they asked
    std::vector<Search> making_;  // told to make a room, and not yet done
};

}  // namespace net
