#include "game/autopilot/DashingPilot.h"

#include <algorithm>
#include <cmath>

namespace game::autopilot {

namespace {
constexpr float kMargin = 0.1f;    // room kept between the bird and a pipe
constexpr float kLookAhead = 7.f;  // how far ahead the course is read
constexpr float kStep = 0.1f;
constexpr float kClimb = 2.2f;        // how fast repeated hops can lift the bird, units a second
constexpr float kFloorMargin = 0.1f;  // more room below: a fall is judged late
}  // namespace

bool DashingPilot::OpenAt(const Sight& sight, float x, float nearLow, float nearHigh, float& low,
                          float& high) const {
    // The blocked heights at x, merged; the open spans between them.
    std::vector<std::pair<float, float>> blocked;
    for (const Solid& solid : sight.solids) {
        if (x < solid.lo.x - sight.radius || x > solid.hi.x + sight.radius) continue;
        blocked.push_back({solid.lo.y, solid.hi.y});
    }
    std::sort(blocked.begin(), blocked.end());
    float bestOverlap = -1e9f;
    bool found = false;
    float from = -1e9f;
    auto offer = [&](float a, float b) {
        if (b - a < 2.f * sight.radius) return;
        float overlap = std::min(b, nearHigh) - std::max(a, nearLow);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            low = a;
            high = b;
            found = true;
        }
    };
    for (auto [a, b] : blocked) {
        if (a > from) offer(from, a);
        from = std::max(from, b);
    }
    offer(from, 1e9f);
    return found;
}

void DashingPilot::Fly(const Sight& sight, Hand& hand, Skill& skill, float dt) {
    sincePress_ += dt;
    sinceLift_ += dt;
    if (sincePress_ >= kHopDelay && sincePress_ - dt < kHopDelay)
        sinceLift_ = sincePress_ - kHopDelay;
    Vector3 at = sight.position;
    // Resting at the start: the first tap sets off.
    if (sight.still) {
        hand.Tap({960.f, 540.f});
        sincePress_ = 0.f;
        return;
    }
    if (sincePress_ < kHopDelay) return;  // a hop is on its way
    if (wait_ > 0.f) {
        wait_ -= dt;
        return;
    }

    // Rising speed: known just after a hop, judged from the motion otherwise.
    float vy = sinceLift_ < 0.12f ? kHopSpeed - kGravity * sinceLift_
                                  : sight.velocity.y - kGravity * 0.05f;
    float vx = std::max(sight.velocity.x, 1.f);
    float t = kHopDelay;
    float yLift = at.y + vy * t - 0.5f * kGravity * t * t;
    float peak = yLift + kHopSpeed * kHopSpeed / (2.f * kGravity);
    float peakTime = t + kHopSpeed / kGravity;

    // The way ahead: how low the bird may be now, and how high a hop may take it.
    float r = sight.radius + kMargin;
    // The way is followed from the bird's own height; what lies far above or below is off the
    // screen and no way to go.
    float low = at.y, high = at.y;
    float spanLow = at.y, spanHigh = at.y;
    const float kSeen = 5.f;
    float mustBeAbove = -1e9f, mustStayBelow = 1e9f;
    for (float ahead = -sight.radius; ahead <= kLookAhead; ahead += kStep) {
        float x = at.x + ahead;
        if (!OpenAt(sight, x, spanLow, spanHigh, low, high)) break;
        spanLow = std::max(low, at.y - kSeen);
        spanHigh = std::min(high, at.y + kSeen);
        float when = std::max(0.f, ahead / vx);
        // An opening further on can be climbed to in the time left.
        // An opening further on can be climbed to in the time left.
        float allowance = kClimb * std::max(0.f, when - t);
        mustBeAbove = std::max(mustBeAbove, low + r + kFloorMargin + aimError_ - allowance);
        if (when <= peakTime + 0.25f) mustStayBelow = std::min(mustStayBelow, high - r);
    }
    bool tooLow = yLift < mustBeAbove;
    bool roomAbove = peak < mustStayBelow || yLift < mustBeAbove - 0.3f;
    if (tooLow && roomAbove) {
        if (skill.Misses(0.1f)) {
            wait_ = skill.Late(0.3f);
            return;
        }
        hand.Tap({960.f, 540.f});
        sincePress_ = 0.f;
        aimError_ = skill.Misjudge(0.5f);
        wait_ = skill.Late(0.15f);
    }
}

}  // namespace game::autopilot
