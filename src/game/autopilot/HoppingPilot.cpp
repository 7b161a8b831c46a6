#include "game/autopilot/HoppingPilot.h"

#include <algorithm>
#include <cmath>

namespace game::autopilot {

namespace {

using engine::KeyCode;

float Yaw(Vector3 direction) {
    return std::atan2(direction.x, direction.z) * engine::Math::kRad2Deg;
}

float Wrap(float degrees) {
    while (degrees > 180.f) degrees -= 360.f;
    while (degrees < -180.f) degrees += 360.f;
    return degrees;
}

// A platform: low and not too wide to be the lake bed.
bool IsPlatform(const Solid& solid) {
    return solid.hi.y - solid.lo.y < 1.5f && solid.hi.x - solid.lo.x < 10.f;
}

}  // namespace

float HoppingPilot::ChargeFor(float reach, float rise) {
    auto range = [&](float t) {
        float vx = kForwardLow + t * (kForwardHigh - kForwardLow);
        float vy = kUpLow + t * (kUpHigh - kUpLow);
        float disc = vy * vy - 2.f * kGravity * rise;
        if (disc < 0.f) return 0.f;
        return vx * (vy + std::sqrt(disc)) / kGravity;
    };
    float lo = 0.f, hi = 1.f;
    for (int i = 0; i < 30; ++i) {
        float mid = (lo + hi) / 2.f;
        (range(mid) < reach ? lo : hi) = mid;
    }
    return (lo + hi) / 2.f;
}

std::optional<Vector3> HoppingPilot::NextPlatform(const Sight& sight) const {
    Vector3 at = sight.position;
    // The platform under the bird, so the next one is the nearest beyond it.
    float standingOn = at.x;
    for (const Solid& solid : sight.solids) {
        if (!IsPlatform(solid)) continue;
        if (at.x >= solid.lo.x && at.x <= solid.hi.x && at.z >= solid.lo.z && at.z <= solid.hi.z &&
            solid.hi.y <= at.y + 0.05f)
            standingOn = std::max(standingOn, solid.centre.x);
    }
    std::optional<Vector3> best;
    for (const Solid& solid : sight.solids) {
        if (!IsPlatform(solid) || solid.centre.x < standingOn + 1.f) continue;
        if (!best || solid.centre.x < best->x)
            best = Vector3{solid.centre.x, solid.hi.y + sight.radius, solid.centre.z};
    }
    return best;
}

void HoppingPilot::Fly(const Sight& sight, Hand& hand, Skill& skill, float dt) {
    bool ready = sight.readyShown && sight.still;
    switch (step_) {
        case Step::Look: {
            hand.LetGoOfEverything();
            if (!ready) return;
            if (wait_ > 0.f) {
                wait_ -= dt;
                return;
            }
            std::optional<Vector3> next = NextPlatform(sight);
            if (!next) return;
            target_ = *next;
            yawError_ = skill.Misjudge(10.f);
            step_ = Step::Turn;
            [[fallthrough]];
        }
        case Step::Turn: {
            Vector3 to = target_ - sight.position;
            float turn = Wrap(Yaw(to) + yawError_ - Yaw(sight.facing));
            // Watching the heading: hold a key while more than half a frame's turn is left.
            float perFrame = 45.f * dt;
            if (std::abs(turn) > perFrame / 2.f) {
                KeyCode key = turn < 0.f ? KeyCode::A : KeyCode::D;
                KeyCode other = turn < 0.f ? KeyCode::D : KeyCode::A;
                hand.Release(other);
                hand.Hold(key);
                return;
            }
            hand.Release(KeyCode::A);
            hand.Release(KeyCode::D);
            float reach = std::hypot(to.x, to.z);
            charge_ = std::clamp(ChargeFor(reach, to.y) * (1.f + skill.Misjudge(0.2f)), 0.f, 1.f);
            charged_ = 0.f;
            step_ = Step::Charge;
            return;
        }
        case Step::Charge:
            // Held for as many frames as the charge needs, then let go.
            if (charged_ == 0.f || charged_ + dt / 2.f < charge_) {
                hand.Hold(KeyCode::H);
                charged_ += dt;
                return;
            }
            hand.Release(KeyCode::H);
            step_ = Step::Fly;
            return;
        case Step::Fly:
            // Off once the sign goes; a jump that did not go (let go in the air) is tried again.
            flying_ += dt;
            if (!sight.readyShown || flying_ > 1.f) {
                step_ = Step::Look;
                flying_ = 0.f;
                wait_ = skill.Late(0.6f);
            }
            return;
    }
}

}  // namespace game::autopilot
