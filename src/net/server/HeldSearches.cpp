#include "net/server/HeldSearches.h"

#include <algorithm>

namespace net {

double HeldSearches::BeingMadeUntil(const MatchRequest& request, uint32_t except) const {
    double until = 0;
    for (const Search& m : making_)
        if (m.session != except && m.request == request) until = std::max(until, m.until);
    return until;
}

bool HeldSearches::HoldOrLead(uint32_t session, const MatchRequest& request, double now,
                              double roundTrip) {
    if (holdSeconds_ <= 0) return false;
    if (double made = BeingMadeUntil(request, session); made > 0) {
        // A held search waits as long as the room it waits for may take.
        held_.push_back({session, request, std::max(now + holdSeconds_, made), roundTrip});
        return true;
    }
    making_.push_back({session, request, MakingUntil(now, roundTrip), roundTrip});
    return false;
}

void HeldSearches::Done(uint32_t session) {
    std::erase_if(making_, [&](const Search& m) { return m.session == session; });
}

void HeldSearches::Settle(double now, const Retry& retry, const Fail& fail) {
    std::erase_if(making_, [&](const Search& m) { return now >= m.until; });
    for (auto it = held_.begin(); it != held_.end();) {
        Outcome outcome = retry(it->session, it->request);
        if (outcome == Outcome::Elsewhere) {
            ++it;
            continue;
        }
        if (outcome == Outcome::NoRoom && now < it->until && BeingMade(it->request, it->session)) {
            ++it;
            continue;
        }
        if (outcome == Outcome::NoRoom) {
            fail(it->session);
            if (now < it->until)
                making_.push_back(
                    {it->session, it->request, MakingUntil(now, it->roundTrip), it->roundTrip});
        }
        it = held_.erase(it);
    }
}

}  // namespace net
