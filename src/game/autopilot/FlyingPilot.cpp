#include "game/autopilot/FlyingPilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace game::autopilot {

namespace {

constexpr float kClearance = 0.2f;    // room kept round a ledge, besides the bird's size
constexpr float kLowest = 1.3f;       // above the water, "FLYING 1"
constexpr float kCeilingRoom = 0.8f;  // below the lid

}  // namespace

float FlyingPilot::OpenWay(const Sight& sight) {
    // A grid over the shaft above the bird: rows of heights, columns across. A way up moves at
    // most one column a row (the bird climbs much faster than it crosses); the way that climbs
    // highest, and of those the one that keeps furthest from the ledges and moves least, wins.
    constexpr int kRows = 40;
    constexpr float kRowHeight = 0.25f;
    constexpr float kColumnWidth = 0.1f;
    constexpr int kHalfColumns = 60;
    constexpr int kColumns = 2 * kHalfColumns + 1;
    Vector3 at = sight.position;
    // Where the bird's sideways speed takes it before it can turn.
    float from = at.x + 0.3f * sight.velocity.x;
    float margin = sight.radius + kClearance;
    std::vector<std::array<float, kColumns>> gap(kRows);  // distance to the nearest ledge
    for (int row = 0; row < kRows; ++row) {
        float y = at.y + row * kRowHeight;
        std::vector<std::pair<float, float>> spans;
        for (const Solid& solid : sight.solids) {
            float a, b;
            if (solid.SpanAt(y, margin, a, b)) spans.push_back({a, b});
        }
        for (int c = 0; c < kColumns; ++c) {
            float x = from + (c - kHalfColumns) * kColumnWidth;
            float nearest = 1e9f;
            for (auto [a, b] : spans) {
                if (x > a && x < b) {
                    nearest = -1.f;
                    break;
                }
                nearest = std::min(nearest, std::min(std::abs(x - a), std::abs(x - b)));
            }
            gap[row][c] = nearest;
        }
    }
    // cost: lower is better; rows reached count most.
    std::vector<std::array<float, kColumns>> cost(kRows);
    std::vector<std::array<int, kColumns>> came(kRows);
    const float kBlocked = 1e9f;
    // The way starts beside the bird, between the solids on either side of it at its height.
    float reachLeft = -1e9f, reachRight = 1e9f;
    for (const Solid& solid : sight.solids) {
        float a, b;
        if (!solid.SpanAt(at.y, 0.f, a, b)) continue;
        if (b <= at.x) reachLeft = std::max(reachLeft, b);
        if (a >= at.x) reachRight = std::min(reachRight, a);
    }
    for (int c = 0; c < kColumns; ++c) {
        float x = from + (c - kHalfColumns) * kColumnWidth;
        bool open = gap[0][c] >= 0.f && x > reachLeft && x < reachRight;
        cost[0][c] = open ? std::abs(c - kHalfColumns) * kColumnWidth * 0.5f : kBlocked;
        came[0][c] = c;
    }
    int bestRow = 0, bestColumn = kHalfColumns;
    for (int row = 1; row < kRows; ++row) {
        bool any = false;
        for (int c = 0; c < kColumns; ++c) {
            cost[row][c] = kBlocked;
            if (gap[row][c] < 0.f) continue;
            for (int d = -1; d <= 1; ++d) {
                int p = c + d;
                if (p < 0 || p >= kColumns || cost[row - 1][p] >= kBlocked) continue;
                float near = std::max(0.f, 0.6f - gap[row][c]);
                float step = cost[row - 1][p] + (d != 0 ? 0.02f : 0.f) + near;
                if (step < cost[row][c]) {
                    cost[row][c] = step;
                    came[row][c] = p;
                    any = true;
                }
            }
        }
        if (!any) break;
        bestRow = row;
    }
    float bestCost = kBlocked;
    for (int c = 0; c < kColumns; ++c)
        if (cost[bestRow][c] < bestCost) bestCost = cost[bestRow][c], bestColumn = c;
    // Steer for where the way is a little above the bird.
    int aimRow = std::min(bestRow, 8);
    int c = bestColumn;
    for (int row = bestRow; row > aimRow; --row) c = came[row][c];
    return from + (c - kHalfColumns) * kColumnWidth;
}

Vector3 FlyingPilot::Around(const Sight& sight, Vector3 target) {
    // Along the straight way to the target: the first piece in the way. Beside it, the bird
    // flies up or down its side; under it, it goes out from under its nearer end (pushing up
    // under an island it would only stick there); over it, it keeps above it until past it; level
    // with it, it climbs above it first.
    Vector3 at = sight.position;
    float margin = sight.radius + kClearance;
    for (int i = 1; i <= 20; ++i) {
        Vector3 p = at + (target - at) * (i / 20.f);
        for (const Solid& solid : sight.solids) {
            float left, right;
            if (!solid.SpanAt(p.y, margin, left, right) || p.x <= left || p.x >= right) continue;
            float side = std::abs(target.x - left) < std::abs(target.x - right) ? left : right;
            float over = solid.hi.y + margin, under = solid.lo.y - margin;
            // Beside it already: straight up or down its side to the target's height.
            if (at.x <= left + 0.05f || at.x >= right - 0.05f)
                return {
                    side,
                    target.y < solid.lo.y ? std::min(target.y, under) : std::max(target.y, over),
                    target.z};
            if (at.y < solid.lo.y - margin * 0.5f) return {side, at.y, target.z};
            if (at.y > over - 0.15f) return {side, std::max(at.y, over), target.z};
            return {at.x, over + 0.2f, target.z};
        }
    }
    return target;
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
        stuck_ = held_ != 0 && std::abs(v.y) < 0.3f ? stuck_ + dt : 0.f;
        if (stuck_ > 0.2f) {
            drop_ = 0.3f;
            stuck_ = 0.f;
        }
        if (drop_ > 0.f) {
            drop_ -= dt;
        } else {
            float way = OpenWay(sight);
            float wanted = std::clamp(2.f * (way + aimError_ - at.x), -2.f, 2.f);
            half = v.x < wanted ? -1 : 1;
        }
    } else {
        food_ = ChooseFood(sight);
        Vector3 target = Around(sight, food_ ? *food_ : Vector3{0.f, 0.f, 0.f});
        target.x += aimError_;
        float floor = sight.water ? *sight.water + kLowest - floorError_ : -1e9f;
        // The lid: the lowest solid above the bird that spans the field.
        float ceiling = 1e9f;
        for (const Solid& solid : sight.solids)
            if (solid.lo.y > at.y && solid.hi.x - solid.lo.x > 20.f)
                ceiling = std::min(ceiling, solid.lo.y - kCeilingRoom);
        float aimY = std::clamp(target.y, floor, ceiling);
        // Rising or sinking towards the target's height, never fast near the water.
        float wantedUp = std::clamp(2.f * (aimY - at.y), -2.5f, 2.5f);
        if (at.y < floor + 1.f) wantedUp = std::max(wantedUp, 0.5f);
        // Standing on an island it cannot sink; it takes off to get anywhere.
        bool hold = v.y < wantedUp || at.y < floor || sight.still;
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
        // A clumsy thumb is slow to move and misjudges where to go.
        wait_ = skill.Late(0.6f);
        aimError_ = skill.Misjudge(2.5f);
        floorError_ = skill.Late(1.5f);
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
