// A player of the "JUMPING 2" shaft who looks one jump ahead: it reads the solid boxes of the
// course as the screen shows them (the shaft is flat in x and y), and from where the bird stands
// it looks for a jump onto a higher ledge. A jump is a swing of the pointer by whole frames and a
// charge of whole frames, flown step by step as the physics does (the push and gravity in the
// first step, then gravity alone, less the sinking of a bird that squashes as it charges), with the
// bird's ball kept clear of every box until it comes down on the ledge it aimed at, far enough from
// its edge to stay there once it has slid to a stop. Bounces are not counted on, so what the
// planner finds is a jump a player can make.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/types/jumping2/Bird3.h"

namespace testing_support {

struct Box2 {
    float x0, y0, x1, y1;
};

// The solid boxes of the world, as rectangles in x and y.
inline std::vector<Box2> SolidBoxes(engine::World& world) {
    std::vector<Box2> boxes;
    for (auto* box : world.FindObjectsOfType<engine::BoxCollider>()) {
        if (box->isTrigger || box->attachedRigidbody()) continue;
        Box2 b{1e9f, 1e9f, -1e9f, -1e9f};
        for (int corner = 0; corner < 8; ++corner) {
            engine::Vector3 local =
                box->center +
                0.5f * box->size *
                    engine::Vector3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            engine::Vector3 p = box->transform().TransformPoint(local);
            b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
            b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
        }
        boxes.push_back(b);
    }
    return boxes;
}

struct ShaftJump {
    int swingFrames;   // > 0: towards +x (A), < 0: towards -x (D)
    int chargeFrames;  // frames H is held
    size_t ledge;      // the box it lands on
    float landX;       // where the bird comes to rest on it
    // The first of two moves: the next jump is to go higher than this.
    std::optional<float> thenAbove;
};

class ShaftPlanner {
  public:
    // The bird's ball, its launch and the physics it flies by.
    float radius = 0.39f;
    float mass = 1.25f;
    float minForce = 200.f, maxForce = 1000.f;
    float swingPerFrame = 1.f;  // degrees
    float gravity = 9.81f;
    float slideDeceleration = 0.64f * 9.81f;
    float step = 0.02f;
    // A charging bird sinks into its ledge as its ball shrinks, and takes that fall into the push.
    float settleSpeed = 0.4f;
    // Room to spare: the ball keeps this clear of every box it passes, and the resting spot
    // this far inside the ledge's ends.
    float clearance = 0.15f;
    float edgeMargin = 0.2f;

    explicit ShaftPlanner(std::vector<Box2> solids) : boxes(std::move(solids)) {}

    static ShaftPlanner Of(engine::World& world, const game::Bird3& bird) {
        ShaftPlanner planner(SolidBoxes(world));
        planner.radius = game::Bird3::kRadius * bird.firstScalePlayer;
        planner.mass = bird.GetComponent<engine::Rigidbody>()->mass;
        planner.minForce = bird.minForceJump;
        planner.maxForce = bird.maxForceJump;
        planner.swingPerFrame = bird.speedRotateAround / 60.f;
        return planner;
    }

    // The ledges a bird can stand on: the box under a point just above each box's top.
    size_t LedgeUnder(float x, float y) const {
        size_t best = boxes.size();
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box2& b = boxes[i];
            if (x < b.x0 - radius * 0.5f || x > b.x1 + radius * 0.5f) continue;
            if (b.y1 > y + 0.05f || b.y1 < y - radius - 0.2f) continue;
            if (best == boxes.size() || b.y1 > boxes[best].y1) best = i;
        }
        return best;
    }

    // Where on top of `ledge` the ball's centre can rest: between the ledge's ends, or against
    // the walls beside it (a little off them, where a jump starts clear of the wall).
    struct Standing {
        float lo, hi;
        bool wallLo = false, wallHi = false;  // a wall stops a sliding ball at that end
    };
    Standing StandingRange(size_t ledge) const {
        const Box2& top = boxes[ledge];
        Standing r{top.x0 + edgeMargin, top.x1 - edgeMargin};
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box2& b = boxes[i];
            if (i == ledge || b.y0 > top.y1 + 2.f * radius || b.y1 <= top.y1 + 0.01f) continue;
            float off = radius + clearance + 0.01f;
            // A box that rises above the top beside it, or on it, stops the ball there.
            if (b.x1 > top.x0 - off && b.x1 < top.x1 && b.x0 < top.x0 + 0.01f)
                r.lo = std::max(r.lo, b.x1 + off), r.wallLo = true;
            if (b.x0 < top.x1 + off && b.x0 > top.x0 && b.x1 > top.x1 - 0.01f)
                r.hi = std::min(r.hi, b.x0 - off), r.wallHi = true;
        }
        return r;
    }

    // A jump from the ball at (x, y) onto a ledge whose top is at least `rise` higher, the
    // nearest such ledge first: aimed at points across each ledge within reach, over arcs of
    // several heights.
    std::optional<ShaftJump> Find(float x, float y, size_t from, float rise = 0.2f) const {
        float vMax = maxForce * step / mass;
        float reach = vMax * vMax / (2.f * gravity);
        std::vector<size_t> targets;
        for (size_t target = 0; target < boxes.size(); ++target) {
            const Box2& b = boxes[target];
            if (b.y1 >= boxes[from].y1 + rise && b.y1 <= y + reach && b.y1 - b.y0 <= 1.5f)
                targets.push_back(target);
        }
        std::sort(targets.begin(), targets.end(),
                  [&](size_t a, size_t b) { return boxes[a].y1 < boxes[b].y1; });
        for (size_t target : targets) {
            Standing on = StandingRange(target);
            if (on.hi < on.lo) continue;
            for (float f : {0.5f, 0.25f, 0.75f, 0.f, 1.f}) {
                std::optional<ShaftJump> jump =
                    AimAt(x, y, from, on.lo + f * (on.hi - on.lo), boxes[target].y1 + radius);
                if (jump && boxes[jump->ledge].y1 >= boxes[from].y1 + rise) return jump;
            }
        }
        return std::nullopt;
    }

    // A jump up from (x, y), or else two: a hop along the ledge or a jump to another ledge,
    // even a lower one, from where a jump leads higher than this ledge. A bird under a low
    // ceiling first moves out from under it.
    std::optional<ShaftJump> WayOn(float x, float y, size_t from) const {
        if (std::optional<ShaftJump> up = Find(x, y, from)) return up;
        float rise = 0.2f;
        for (size_t first = 0; first < boxes.size(); ++first) {
            const Box2& b = boxes[first];
            if (b.y1 - b.y0 > 1.5f || b.y1 < boxes[from].y1 - 4.f || b.y1 > y + 4.f) continue;
            Standing on = StandingRange(first);
            if (on.hi < on.lo) continue;
            for (float f : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) {
                float tx = on.lo + f * (on.hi - on.lo);
                if (first == from && std::abs(tx - x) < 0.3f) continue;
                std::optional<ShaftJump> move = AimAt(x, y, from, tx, b.y1 + radius, first);
                if (!move) continue;
                float next = boxes[from].y1 + rise - b.y1;
                if (Find(move->landX, b.y1 + radius, first, next)) {
                    move->thenAbove = boxes[from].y1 + rise;
                    return move;
                }
            }
        }
        return std::nullopt;
    }

    // The first jump that lands, of arcs of several heights through the point (tx, ty).
    static constexpr size_t kAny = static_cast<size_t>(-1);
    std::optional<ShaftJump> AimAt(float x, float y, size_t from, float tx, float ty,
                                   size_t want = kAny) const {
        for (float above : {0.3f, 0.8f, 1.5f, 2.5f, 4.f}) {
            float apex = std::max(y, ty) + above;
            float vy = std::sqrt(2.f * gravity * (apex - y));
            float time = vy / gravity + std::sqrt(2.f * (apex - ty) / gravity);
            float vx = (tx - x) / time;
            float angle = std::atan2(vx, vy) * 180.f / 3.14159265f;
            if (std::abs(angle) > 80.f) continue;
            int frames = static_cast<int>(std::round(angle / swingPerFrame));
            float force = std::hypot(vx, vy) * mass / step;
            int charge =
                static_cast<int>(std::round((force - minForce) / (maxForce - minForce) * 60.f));
            for (int dc : {0, -1, 1}) {
                std::optional<ShaftJump> jump = Try(x, y, from, frames, charge + dc, want);
                if (jump) return jump;
            }
        }
        return std::nullopt;
    }

    // The jump of `frames` of swing and `charge` frames of charge, flown.
    // Lands on `want`, or on any ledge but `from`.
    std::optional<ShaftJump> Try(float x, float y, size_t from, int frames, int charge,
                                 size_t want = kAny) const {
        if (charge < 1 || charge > 60) return std::nullopt;
        float angle = frames * swingPerFrame * 3.14159265f / 180.f;
        float speed = (minForce + charge / 60.f * (maxForce - minForce)) * step / mass;
        auto landed =
            Fly(x, y, speed * std::sin(angle), speed * std::cos(angle) - settleSpeed, from);
        if (!landed || (want == kAny ? landed->first == from : landed->first != want))
            return std::nullopt;
        return ShaftJump{frames, charge, landed->first, landed->second, std::nullopt};
    }

    // Flies the ball from (x, y) with the velocity of the push; the ledge it comes to rest on
    // and where, or nothing when it touches anything else first.
    std::optional<std::pair<size_t, float>> Fly(float x, float y, float vx, float vy,
                                                size_t from) const {
        float startY = y;
        // Only boxes within the height the flight can span are in the way.
        float top = y + vy * vy / (2.f * gravity) + radius + 1.f;
        std::vector<size_t> near;
        // A box the ball already touches at the start (a wall it rests against) only counts
        // when the ball comes closer to it.
        std::vector<float> reach;
        float keep = (radius + clearance) * (radius + clearance);
        for (size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].y0 >= top || boxes[b].y1 <= startY - 7.f) continue;
            near.push_back(b);
            float d = Distance2(boxes[b], x, y);
            reach.push_back(b == from ? keep : std::min(keep, d - 1e-4f));
        }
        for (int i = 0; i < 400; ++i) {
            vy -= gravity * step;
            float nx = x + vx * step, ny = y + vy * step;
            for (int sub = 1; sub <= 2; ++sub) {
                float px = x + (nx - x) * sub / 2.f, py = y + (ny - y) * sub / 2.f;
                for (size_t k = 0; k < near.size(); ++k) {
                    size_t b = near[k];
                    const Box2& box = boxes[b];
                    float dx = std::max({box.x0 - px, 0.f, px - box.x1});
                    float dy = std::max({box.y0 - py, 0.f, py - box.y1});
                    if (dx * dx + dy * dy >= reach[k]) continue;
                    if (b == from && vy > 0.f) continue;  // leaving the ledge it stood on
                    // Coming down onto the top, the ball's centre over it.
                    bool onTop = vy < 0.f && px >= box.x0 && px <= box.x1 && py > box.y1;
                    if (!onTop) return std::nullopt;
                    if (dx * dx + dy * dy > radius * radius) continue;  // not touching yet
                    Standing on = StandingRange(b);
                    if (px < on.lo - 0.01f || px > on.hi + 0.01f) return std::nullopt;
                    float slide = vx * vx / (2.f * slideDeceleration);
                    float rest = px + (vx > 0.f ? slide : -slide);
                    // Sliding into a wall beside the ledge stops it there; off an end, it falls.
                    if (rest > on.hi) rest = on.wallHi ? on.hi : 1e9f;
                    if (rest < on.lo) rest = on.wallLo ? on.lo : 1e9f;
                    if (rest > 1e8f) return std::nullopt;
                    return std::make_pair(b, rest);
                }
            }
            x = nx, y = ny;
            if (vy < 0.f && y < startY - 6.f) break;
        }
        return std::nullopt;
    }

    static float Distance2(const Box2& box, float x, float y) {
        float dx = std::max({box.x0 - x, 0.f, x - box.x1});
        float dy = std::max({box.y0 - y, 0.f, y - box.y1});
        return dx * dx + dy * dy;
    }

    std::vector<Box2> boxes;
};

}  // namespace testing_support
