#include "game/autopilot/ClimbingPilot.h"

#include <algorithm>
#include <cmath>

namespace game::autopilot {

namespace {

using engine::KeyCode;

constexpr float kStep = 0.02f;        // the arc is followed in steps this long
constexpr float kTouchSlack = 0.05f;  // a graze this deep still counts as clear
constexpr float kEdgeRoom = 0.12f;    // a landing keeps this far in from a ledge's end

float TiltOf(Vector3 aim) {
    return std::atan2(aim.x, aim.y) * engine::Math::kRad2Deg;
}

// A ledge to stand on: a flat, thin piece.
bool IsLedge(const Solid& solid) {
    return solid.hi.y - solid.lo.y < 1.2f && solid.hi.x - solid.lo.x > 0.5f;
}

}  // namespace

std::optional<float> ClimbingPilot::Landing(const Sight& sight, float tilt, float speed,
                                            float& flightTime) {
    float r = sight.radius;
    float rad = tilt * engine::Math::kDeg2Rad;
    Vector2 p{sight.position.x, sight.position.y};
    Vector2 v{speed * std::sin(rad), speed * std::cos(rad)};
    for (int i = 0; i < 200; ++i) {
        v.y -= kGravity * kStep;
        Vector2 next = p + v * kStep;
        if (v.y < 0.f) {
            // Coming down: the first ledge top crossed under the bird is where it lands.
            for (const Solid& solid : sight.solids) {
                if (!IsLedge(solid)) continue;
                float top = solid.hi.y + r;
                if (p.y >= top && next.y < top && next.x >= solid.lo.x + kEdgeRoom &&
                    next.x <= solid.hi.x - kEdgeRoom) {
                    flightTime = (i + 1) * kStep;
                    return solid.hi.y;
                }
            }
        }
        for (const Solid& solid : sight.solids) {
            float left, right;
            if (solid.SpanAt(next.y, r - kTouchSlack, left, right) && next.x > left &&
                next.x < right)
                return std::nullopt;
        }
        if (next.y < sight.position.y - 1.f) return std::nullopt;
        p = next;
    }
    return std::nullopt;
}

std::optional<ClimbingPilot::Jump> ClimbingPilot::Plan(const Sight& sight, float dt,
                                                       std::optional<float> tilt) {
    float swingPerFrame = kSwingSpeed * dt;
    std::optional<Jump> best;
    auto consider = [&](float angle, int frames) {
        float t = std::min(1.f, frames * dt);
        float speed = kSpeedLow + t * (kSpeedHigh - kSpeedLow);
        float flight = 0.f;
        std::optional<float> top = Landing(sight, angle, speed, flight);
        if (!top) return;
        float climb = *top - (sight.position.y - sight.radius);
        if (climb < 0.5f) return;
        // Height gained for the time the jump takes, swing and charge included.
        float swingTime = std::abs(angle - TiltOf(sight.aim)) / kSwingSpeed;
        float time = swingTime + frames * dt + flight + 0.3f;
        float score = climb / time;
        if (!best || score > best->score) best = Jump{angle, frames, *top, score};
    };
    // Whole frames of swing and of charge; coarse steps first, the charge again once aimed.
    int maxFrames = static_cast<int>(1.f / dt);
    for (int frames = 1; frames <= maxFrames; frames += tilt ? 1 : 2) {
        if (tilt) {
            consider(*tilt, frames);
            continue;
        }
        for (int k = -66; k <= 66; k += 3) consider(k * swingPerFrame, frames);
    }
    return best;
}

void ClimbingPilot::Fly(const Sight& sight, Hand& hand, Skill& skill, float dt) {
    bool ready = sight.readyShown && sight.still;
    switch (step_) {
        case Step::Look: {
            hand.LetGoOfEverything();
            if (!ready) return;
            if (wait_ > 0.f) {
                wait_ -= dt;
                return;
            }
            std::optional<Jump> jump = Plan(sight, dt, std::nullopt);
            if (!jump) {
                // Nothing in reach: a small hop straight up to look again (and start the way).
                jump = Jump{0.f, 5, sight.position.y, 0.f};
            }
            jump_ = *jump;
            tiltError_ = skill.Misjudge(8.f);
            step_ = Step::Swing;
            [[fallthrough]];
        }
        case Step::Swing: {
            float turn = jump_.tilt + tiltError_ - TiltOf(sight.aim);
            float perFrame = kSwingSpeed * dt;
            if (std::abs(turn) > perFrame / 2.f) {
                // A leans the arrow towards +x, D away from it.
                KeyCode key = turn > 0.f ? KeyCode::A : KeyCode::D;
                hand.Release(turn > 0.f ? KeyCode::D : KeyCode::A);
                hand.Hold(key);
                return;
            }
            hand.Release(KeyCode::A);
            hand.Release(KeyCode::D);
            // The arrow as it stands now decides the charge.
            if (std::optional<Jump> again = Plan(sight, dt, TiltOf(sight.aim)))
                jump_.frames = again->frames;
            jump_.frames = std::max(
                1, static_cast<int>(std::lround(jump_.frames * (1.f + skill.Misjudge(0.15f)))));
            charged_ = 0;
            step_ = Step::Charge;
            return;
        }
        case Step::Charge:
            if (charged_ < jump_.frames) {
                hand.Hold(KeyCode::H);
                ++charged_;
                return;
            }
            hand.Release(KeyCode::H);
            step_ = Step::Fly;
            flying_ = 0.f;
            return;
        case Step::Fly:
            flying_ += dt;
            if (!sight.readyShown || flying_ > 1.f) {
                step_ = Step::Look;
                wait_ = skill.Late(0.6f);
            }
            return;
    }
}

}  // namespace game::autopilot
