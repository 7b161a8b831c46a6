#include "game/autopilot/FlyingPilot.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game::autopilot {

namespace {

constexpr float kClearance = 0.35f;   // room kept round a ledge, besides the bird's size
constexpr float kLowest = 1.3f;       // above the water, "FLYING 1"
constexpr float kCeilingRoom = 0.8f;  // below the lid

}  // namespace

float FlyingPilot::OpenWay(const Sight& sight) {
    Vector3 at = sight.position;
    float margin = sight.radius + kClearance;
    std::vector<std::pair<float, float>> blocked;
    for (const Solid& solid : sight.solids) {
        if (solid.hi.y < at.y - 0.5f || solid.lo.y > at.y + 3.5f) continue;
        // The narrowest the piece leaves the way, over the heights just above the bird.
        float lo = 1e9f, hi = -1e9f;
        for (float y = at.y - 0.3f; y <= at.y + 3.5f; y += 0.25f) {
            float a, b;
            if (!solid.SpanAt(y, margin, a, b)) continue;
            lo = std::min(lo, a);
            hi = std::max(hi, b);
        }
        if (lo > hi) continue;
        blocked.push_back({lo, hi});
    }
    std::sort(blocked.begin(), blocked.end());
    // The open spans between the blocked ones; the nearest to the bird wins, its middle if the
    // bird is not in it already.
    float bestX = at.x, bestCost = 1e9f;
    float from = -1e9f;
    auto offer = [&](float a, float b) {
        if (b - a < 0.1f) return;
        float x = std::clamp(at.x, a, b);
        float cost = std::abs(x - at.x);
        if (cost < bestCost) {
            bestCost = cost;
            bool inside = x == at.x;
            float middle = (std::max(a, -1e3f) + std::min(b, 1e3f)) / 2.f;
            bestX = inside ? x : middle;
            if (!inside && std::abs(middle) > 1e2f) bestX = x;
        }
    };
    for (auto [a, b] : blocked) {
        if (a > from) offer(from, a);
        from = std::max(from, b);
    }
    offer(from, 1e9f);
    return bestX;
}

std::optional<Vector3> FlyingPilot::ChooseFood(const Sight& sight) const {
    std::optional<Vector3> best;
    float bestTime = 1e9f;
    for (const Vector3& item : sight.food) {
        if (sight.water && item.y < *sight.water + kLowest - 0.3f) continue;
        // Across is slow and up is quick; down is quicker still.
        float dx = std::abs(item.x - sight.position.x);
        float dy = item.y - sight.position.y;
        float time = dx / 1.4f + (dy > 0.f ? dy / 3.f : -dy / 5.f);
        // Keep to the item already chosen unless another is clearly nearer.
        if (food_ && glm::length(item - *food_) < 0.01f) time -= 0.5f;
        if (time < bestTime) {
            bestTime = time;
            best = item;
        }
    }
    return best;
}

void FlyingPilot::Fly(const Sight& sight, Hand& hand, Skill& skill, float dt) {
    Vector3 at = sight.position, v = sight.velocity;
    if (!hand.Holding()) held_ = 0;
    int half = 0;
    if (climbing_) {
        // Pinned under something: let go and drop a little before trying round it.
        stuck_ = held_ != 0 && v.y < 0.3f ? stuck_ + dt : 0.f;
        if (stuck_ > 0.2f) {
            drop_ = 0.3f;
            stuck_ = 0.f;
        }
        if (drop_ > 0.f) {
            drop_ -= dt;
        } else {
            float wanted = std::clamp(1.5f * (OpenWay(sight) + aimError_ - at.x), -2.f, 2.f);
            half = v.x < wanted ? -1 : 1;
        }
    } else {
        food_ = ChooseFood(sight);
        Vector3 target = food_ ? *food_ : Vector3{0.f, 0.f, 0.f};
        target.x += aimError_;
        float floor = sight.water ? *sight.water + kLowest : -1e9f;
        // The lid: the lowest solid above the bird that spans the field.
        float ceiling = 1e9f;
        for (const Solid& solid : sight.solids)
            if (solid.lo.y > at.y && solid.hi.x - solid.lo.x > 20.f)
                ceiling = std::min(ceiling, solid.lo.y - kCeilingRoom);
        float aimY = std::clamp(target.y, floor, ceiling);
        // Rising or sinking towards the target's height, never fast near the water.
        float wantedUp = std::clamp(2.f * (aimY - at.y), -2.5f, 2.5f);
        if (at.y < floor + 1.f) wantedUp = std::max(wantedUp, 0.5f);
        bool hold = v.y < wantedUp || at.y < floor;
        if (at.y > ceiling) hold = false;
        if (hold) {
            float wanted = std::clamp(1.5f * (target.x - at.x), -2.f, 2.f);
            half = v.x < wanted ? -1 : 1;
        }
    }
    if (wait_ > 0.f) {
        wait_ -= dt;
        half = held_;
    } else if (half != held_) {
        wait_ = skill.Late(0.25f);
        aimError_ = skill.Misjudge(1.f);
    }

    // Like a thumb: it slides across to the other half and lifts only to let go.
    engine::Vector2 spot{half < 0 ? 480.f : 1440.f, 540.f};
    if (half != held_) {
        if (half == 0)
            hand.Up();
        else if (held_ == 0)
            hand.Down(spot);
        else
            hand.Move(spot);
        held_ = half;
    }
}

}  // namespace game::autopilot
