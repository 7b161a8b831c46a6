// Players for the race tests: each reads the scene the way a player looks at the screen and
// feeds the input a player would, one frame at a time. They are plain aiming rules, enough to
// show that a course can be played with the scene's tuning.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "game/types/flying/Bird4.h"
#include "game/types/jumping1/Bird2.h"
#include "game/types/jumping1/ObjectGameplay2.h"

namespace testing_support {

using engine::Vector3;

// "JUMPING 1": turns towards the next platform with A / D, then holds H for the charge whose
// arc ends on it.
class JumpingPilot {
  public:
    void Frame(engine::World& world, game::Bird2& bird) {
        engine::InputState& input = world.input();
        if (turnFrames > 0) {
            if (--turnFrames == 0) input.KeyUp(turnKey);
            return;
        }
        if (chargeFrames > 0) {
            if (--chargeFrames == 0) input.KeyUp(engine::KeyCode::H);
            return;
        }
        auto* animator = bird.GetComponent<engine::Animator>();
        if (!bird.isReadyJump || animator->GetInteger("animation") != 1) return;
        std::optional<Vector3> target = NextPlatform(world, bird);
        if (!target) return;
        Vector3 from = bird.transform().position();
        Vector3 to = *target - from;
        float yaw = std::atan2(to.x, to.z) * engine::Math::kRad2Deg;
        float turn = yaw - bird.transform().eulerAngles().y;
        while (turn > 180.f) turn -= 360.f;
        while (turn < -180.f) turn += 360.f;
        int frames = static_cast<int>(std::round(std::abs(turn) / (bird.speedRotate / 60.f)));
        if (frames > 0) {
            turnKey = turn < 0 ? engine::KeyCode::A : engine::KeyCode::D;
            input.KeyDown(turnKey);
            turnFrames = frames;
            return;
        }
        float mass = bird.GetComponent<engine::Rigidbody>()->mass;
        float t = ChargeFor(std::hypot(to.x, to.z), target->y - from.y, bird, mass);
        input.KeyDown(engine::KeyCode::H);
        chargeFrames = std::max(1, static_cast<int>(std::round(t * 60.f)));
    }

    // The centre of the nearest platform (or the goal) ahead, at the height the bird lands.
    static std::optional<Vector3> NextPlatform(engine::World& world, const game::Bird2& bird) {
        Vector3 at = bird.transform().position();
        std::optional<Vector3> best;
        auto consider = [&](const engine::Transform& pad) {
            Vector3 p = pad.position();
            if (p.x < at.x + 1.6f) return;
            if (!best || p.x < best->x) best = p;
        };
        for (auto* pad : world.FindObjectsOfType<game::ObjectGameplay2>())
            consider(pad->transform());
        if (engine::GameObject* goal = world.Find("Gameplay2/Goal")) consider(goal->transform());
        if (best) best->y += game::Bird2::kRadius * bird.transform().localScale().x;
        return best;
    }

    // The charge whose push carries the bird `reach` ahead while it rises `rise`.
    static float ChargeFor(float reach, float rise, const game::Bird2& bird, float mass) {
        auto range = [&](float t) {
            float vx = (bird.minForceX + t * (bird.maxForceX - bird.minForceX)) * 0.02f / mass;
            float vy = (bird.minForceY + t * (bird.maxForceY - bird.minForceY)) * 0.02f / mass;
            float disc = vy * vy - 2.f * 9.81f * rise;
            if (disc < 0.f) return 0.f;
            return vx * (vy + std::sqrt(disc)) / 9.81f;
        };
        float lo = 0.f, hi = 1.f;
        for (int i = 0; i < 30; ++i) {
            float mid = (lo + hi) / 2.f;
            (range(mid) < reach ? lo : hi) = mid;
        }
        return lo;
    }

  private:
    int turnFrames = 0;
    int chargeFrames = 0;
    engine::KeyCode turnKey = engine::KeyCode::A;
};

// The flying bird: always holding one half, so always climbing, and choosing the half that
// brings its sideways speed towards the speed that reaches `targetX`. With `hoverY` set it lets
// go above that height instead of climbing on.
class FlyingPilot {
  public:
    void Frame(engine::World& world, game::Bird4& bird, float targetX,
               std::optional<float> hoverY = std::nullopt) {
        Vector3 at = bird.transform().position();
        Vector3 v = bird.GetComponent<engine::Rigidbody>()->velocity;
        // Pinned under something: let go and drop a little before trying round it.
        stuckFrames = held != 0 && glm::length(v) < 0.05f ? stuckFrames + 1 : 0;
        if (stuckFrames > 10) dropFrames = 20;
        bool climb = (!hoverY || at.y < *hoverY || v.y < -2.5f) && dropFrames == 0;
        if (dropFrames > 0) --dropFrames;
        int half = 0;
        if (climb) {
            float wanted = std::clamp(1.5f * (targetX - at.x), -2.f, 2.f);
            half = v.x < wanted ? -1 : 1;  // the left half pushes towards +x
        }
        // Like a thumb: it slides across to the other half and lifts only to let go.
        engine::InputState& input = world.input();
        engine::Vector2 spot{half < 0 ? 480.f : 1440.f, 540.f};
        if (half != held) {
            if (half == 0)
                input.PointerUp();
            else if (held == 0)
                input.PointerDown(spot);
            else
                input.PointerMove(spot);
            held = half;
        }
    }

    // The middle of the free way up past what lies just above the bird, in a shaft whose walls'
    // inner faces are at +-halfWidth.
    static float OpenWay(engine::World& world, const game::Bird4& bird, float halfWidth) {
        Vector3 at = bird.transform().position();
        const float clearance = 0.6f;
        std::vector<std::pair<float, float>> blocked;
        for (auto* box : world.FindObjectsOfType<engine::BoxCollider>()) {
            if (box->isTrigger || box->attachedRigidbody()) continue;
            const engine::Transform& t = box->transform();
            Vector3 lo(1e9f), hi(-1e9f);
            for (int corner = 0; corner < 8; ++corner) {
                Vector3 local = box->center + 0.5f * box->size *
                                                  Vector3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1,
                                                          corner & 4 ? 1 : -1);
                Vector3 p = t.TransformPoint(local);
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            if (hi.y < at.y - 0.5f || lo.y > at.y + 3.5f) continue;
            if (lo.x > halfWidth || hi.x < -halfWidth) continue;  // the walls themselves
            blocked.push_back({lo.x - clearance, hi.x + clearance});
        }
        std::sort(blocked.begin(), blocked.end());
        float best = at.x, bestCost = 1e9f, from = -halfWidth + clearance;
        auto offer = [&](float a, float b) {
            if (b - a < 0.1f) return;
            float x = std::clamp(at.x, a, b);
            float cost = std::abs(x - at.x);
            if (cost < bestCost) bestCost = cost, best = (x == at.x) ? x : (a + b) / 2.f;
        };
        for (auto [a, b] : blocked) {
            offer(from, a);
            from = std::max(from, b);
        }
        offer(from, halfWidth - clearance);
        return best;
    }

  private:
    int held = 0;  // -1 left half, 1 right half, 0 none
    int stuckFrames = 0;
    int dropFrames = 0;
};

}  // namespace testing_support
