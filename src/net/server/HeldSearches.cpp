#include "net/server/HeldSearches.h"

#include <algorithm>

namespace net {

double HeldSearches::BeingMadeUntil(const MatchRequest& request, uint32_t except) const {
    double until = 0;
    for (const Search& m : making_)
        if (m.session != except && m.request == request) until = std::max(until, m.until);
    return until;
}

bool HeldSearches::MadeByAnother(const MatchRequest& request, uint32_t session) const {
    return BeingMade(request, session) || (lobby_ && !lobby_->LeadSearch(request, session));
}

bool HeldSearches::HoldOrLead(uint32_t session, const MatchRequest& request, double now,
                              double roundTrip) {
    if (holdSeconds_ <= 0) return false;
    if (MadeByAnother(request, session)) {
        // A held search waits as long as the room it waits for may take.
        held_.push_back({session, request,
                         std::max(now + holdSeconds_, BeingMadeUntil(request, session)),
                         roundTrip});
        return true;
    }
    making_.push_back({session, request, MakingUntil(now, roundTrip), roundTrip});
    return false;
}

void HeldSearches::Done(uint32_t session) {
    std::erase_if(making_, [&](const Search& m) {
        if (m.session != session) return false;
        if (lobby_) lobby_->EndSearch(m.request, m.session);
        return true;
    });
}

void HeldSearches::HandOver(uint32_t session) {
    std::erase_if(making_, [&](const Search& m) { return m.session == session; });
}

void HeldSearches::Settle(double now, const Retry& retry, const Fail& fail) {
    std::erase_if(making_, [&](const Search& m) {
        if (now < m.until) return false;
        if (lobby_) lobby_->EndSearch(m.request, m.session);
        return true;
    });
    for (auto it = held_.begin(); it != held_.end();) {
        Outcome outcome = retry(it->session, it->request);
        if (outcome == Outcome::Elsewhere) {
            ++it;
            continue;
        }
        if (outcome == Outcome::NoRoom && now < it->until &&
            MadeByAnother(it->request, it->session)) {
            ++it;
            continue;
        }
        if (outcome == Outcome::NoRoom) {
            // Counted as making the room before it is told, which may hand the making on.
            if (now < it->until)
                making_.push_back(
                    {it->session, it->request, MakingUntil(now, it->roundTrip), it->roundTrip});
            // Another server's room may have been listed, and its lead ended, between the retry
            // and taking the lead here; this search must find that room rather than make one.
            if (lobby_ && retry(it->session, it->request) != Outcome::NoRoom)
                Done(it->session);
            else
                fail(it->session, it->request);
        }
        it = held_.erase(it);
    }
}

}  // namespace net
