#include "net/server/HeldSearches.h"

#include <algorithm>

namespace net {

bool HeldSearches::BeingMade(const MatchRequest& request, uint32_t except) const {
    return std::any_of(making_.begin(), making_.end(), [&](const Search& m) {
        return m.session != except && m.request == request;
    });
}

bool HeldSearches::MadeByAnother(const MatchRequest& request, uint32_t session) const {
    return BeingMade(request, session) || (lobby_ && !lobby_->LeadSearch(request, session));
}

bool HeldSearches::HoldOrLead(uint32_t session, const MatchRequest& request, double now) {
    if (holdSeconds_ <= 0) return false;
    if (MadeByAnother(request, session)) {
        held_.push_back({session, request, now + holdSeconds_});
        return true;
    }
    making_.push_back({session, request, now + holdSeconds_});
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
            if (now < it->until) making_.push_back({it->session, it->request, now + holdSeconds_});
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
