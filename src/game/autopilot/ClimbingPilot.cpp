#include "game/autopilot/ClimbingPilot.h"

#include <algorithm>
#include <cmath>

namespace game::autopilot {

namespace {

using engine::KeyCode;
using Jump = ClimbingPilot::Jump;

constexpr float kStep = 0.02f;        // the arc is followed in steps this long
constexpr float kClear = 0.03f;       // room kept between the arc and anything it passes
constexpr float kEdgeRoom = 0.15f;    // a landing keeps this far in from a ledge's end
constexpr float kSettle = 0.3f;       // from landing to ready again
constexpr float kDoubt = 0.15f;       // how far off the push may come out, upwards
constexpr float kCarryDoubt = 0.05f;  // and sideways, as a share

float TiltOf(Vector3 aim) {
    return std::atan2(aim.x, aim.y) * engine::Math::kRad2Deg;
}

// A ledge to stand on: a flat, thin piece.
bool IsLedge(const Solid& solid) {
    return solid.hi.y - solid.lo.y < 1.2f && solid.hi.x - solid.lo.x > 0.5f;
}

struct Scene {
    std::vector<const Solid*> solids;  // those a jump from here can reach
    float radius;
    ClimbingPilot::Push push;
};

Scene Near(const Sight& sight, Vector2 from, ClimbingPilot::Push push) {
    Scene scene{{}, sight.radius, push};
    for (const Solid& solid : sight.solids) {
        if (solid.hi.x < from.x - 8.f || solid.lo.x > from.x + 8.f) continue;
        if (solid.hi.y < from.y - 3.f || solid.lo.y > from.y + 10.f) continue;
        scene.solids.push_back(&solid);
    }
    return scene;
}

// Where a jump from `from` of `speed` at `tilt` comes to a ledge, or nothing when it hits
// something on the way, comes down nowhere or back where it started.
std::optional<Vector2> Landing(const Scene& scene, Vector2 from, float tilt, float charge,
                               float& flightTime) {
    float r = scene.radius;
    float rad = tilt * engine::Math::kDeg2Rad;
    float speed =
        ClimbingPilot::kSpeedLow + charge * (ClimbingPilot::kSpeedHigh - ClimbingPilot::kSpeedLow);
    // The squashed bird sinks into the ledge as it charges, and the ledge takes some of the
    // push upwards with it.
    Vector2 p{from.x, from.y - ClimbingPilot::kSink * charge};
    Vector2 v{scene.push.carry * speed * std::sin(rad),
              std::max(0.f, speed * std::cos(rad) - scene.push.lift)};
    // The ledge underfoot is left behind, not flown into.
    auto underfoot = [&](const Solid& solid) {
        return from.x >= solid.lo.x - r && from.x <= solid.hi.x + r &&
               std::abs(from.y - r - solid.hi.y) < 0.1f;
    };
    auto over = [&](const Solid& solid, Vector2 at) {
        return at.x >= solid.lo.x + kEdgeRoom && at.x <= solid.hi.x - kEdgeRoom;
    };
    for (int i = 0; i < 150; ++i) {
        v.y -= ClimbingPilot::kGravity * kStep;
        Vector2 next = p + v * kStep;
        for (const Solid* solid : scene.solids) {
            bool ledge = IsLedge(*solid);
            // Coming down onto a ledge: the first top crossed under the bird is where it lands.
            if (ledge && v.y < 0.f && over(*solid, next)) {
                float top = solid->hi.y + r;
                if (p.y >= top && next.y < top) {
                    if (underfoot(*solid)) return std::nullopt;
                    flightTime = (i + 1) * kStep;
                    return Vector2{next.x, top};
                }
                if (next.y >= top - 0.02f) continue;
            }
            if (underfoot(*solid)) continue;
            float left, right;
            if (solid->SpanAt(next.y, r + kClear, left, right) && next.x > left && next.x < right)
                return std::nullopt;
        }
        if (next.y < from.y - 2.5f) return std::nullopt;
        p = next;
    }
    return std::nullopt;
}

// Every jump from `from` that lands, in whole frames of swing and of charge.
std::vector<Jump> Jumps(const Scene& scene, Vector2 from, float aimNow, float dt) {
    std::vector<Jump> jumps;
    float swingPerFrame = ClimbingPilot::kSwingSpeed * dt;
    int maxFrames = static_cast<int>(1.f / dt);
    std::vector<std::pair<int, int>> tried;  // (swing frames, charge frames)
    auto consider = [&](int swing, int frames) {
        if (frames < 1 || frames > maxFrames) return;
        if (std::find(tried.begin(), tried.end(), std::pair{swing, frames}) != tried.end()) return;
        tried.push_back({swing, frames});
        float angle = swing * swingPerFrame;
        float flight = 0.f;
        std::optional<Vector2> landing = Landing(scene, from, angle, frames * dt, flight);
        if (!landing) return;
        float swingTime = std::abs(angle - aimNow) / ClimbingPilot::kSwingSpeed;
        jumps.push_back({angle, frames, *landing, landing->y - from.y,
                         swingTime + frames * dt + flight + kSettle});
    };
    // For each ledge in reach, a few spots along its top; for each aim, the charge whose arc
    // comes down through the spot: with a = carry sin, s^2 a (dx cos - dy a) - s lift dx a
    // - g dx^2 / 2 = 0.
    const float g = ClimbingPilot::kGravity;
    for (const Solid* solid : scene.solids) {
        if (!IsLedge(*solid)) continue;
        float top = solid->hi.y + scene.radius;
        if (top < from.y - 2.5f || top > from.y + 9.f) continue;
        for (float share : {0.35f, 0.65f}) {
            float dx = solid->lo.x + share * (solid->hi.x - solid->lo.x) - from.x;
            float dy = top - from.y;
            for (int k = -84; k <= 84; k += 3) {
                float rad = k * swingPerFrame * engine::Math::kDeg2Rad;
                float sine = scene.push.carry * std::sin(rad), cosine = std::cos(rad);
                if (sine * dx <= 0.f) continue;
                float a = sine * (dx * cosine - dy * sine);
                float b = -scene.push.lift * dx * sine;
                float c = -g * dx * dx / 2.f;
                float disc = b * b - 4.f * a * c;
                if (a <= 0.f || disc < 0.f) continue;
                float speed = (-b + std::sqrt(disc)) / (2.f * a);
                float charge = (speed - ClimbingPilot::kSpeedLow) /
                               (ClimbingPilot::kSpeedHigh - ClimbingPilot::kSpeedLow);
                int frames = static_cast<int>(std::lround(charge / dt));
                consider(k, frames);
            }
        }
    }
    return jumps;
}

// Which ledge a landing is on: its top's middle, rounded, which stays put while the ledge does.
ClimbingPilot::LedgeKey KeyOf(const Scene& scene, Vector2 landing) {
    for (const Solid* solid : scene.solids) {
        if (!IsLedge(*solid) || std::abs(solid->hi.y + scene.radius - landing.y) > 0.01f) continue;
        if (landing.x < solid->lo.x || landing.x > solid->hi.x) continue;
        return {static_cast<int>(std::lround(solid->centre.x * 20.f)),
                static_cast<int>(std::lround(solid->hi.y * 20.f))};
    }
    return {0, 0};
}

}  // namespace

const std::vector<ClimbingPilot::Route>& ClimbingPilot::RoutesFrom(const Sight& sight,
                                                                   const LedgeKey& ledge,
                                                                   Vector2 spot, float dt) {
    auto known = routes_.find(ledge);
    if (known != routes_.end()) return known->second;
    Scene scene = Near(sight, spot, push_);
    std::vector<Route> routes;
    for (const Jump& jump : Jumps(scene, spot, 0.f, dt)) {
        LedgeKey to = KeyOf(scene, jump.landing);
        auto same = std::find_if(routes.begin(), routes.end(),
                                 [&](const Route& route) { return route.to == to; });
        if (same == routes.end())
            routes.push_back({to, jump.landing, jump.climb, jump.time});
        else if (jump.time < same->time)
            *same = {to, jump.landing, jump.climb, jump.time};
    }
    // Only what was seen whole is remembered: the ledges high above come into sight later.
    if (spot.y + 9.f < sight.position.y + Sight::kRange) return routes_[ledge] = routes;
    scratch_ = routes;
    return scratch_;
}

float ClimbingPilot::BestClimb(const Sight& sight, const LedgeKey& ledge, Vector2 spot, float dt,
                               int depth, float climbed, float spent) {
    float here = spent > 0.f ? climbed / spent : 0.f;
    if (depth == 0) return here;
    // A ledge with no way on is a dead end, worth less than its height says.
    float best = here - 1.f;
    std::vector<Route> routes = RoutesFrom(sight, ledge, spot, dt);
    for (const Route& route : routes) {
        if (route.climb < -1.f) continue;
        best = std::max(best, BestClimb(sight, route.to, route.landing, dt, depth - 1,
                                        climbed + route.climb, spent + route.time));
    }
    return best;
}

std::optional<Jump> ClimbingPilot::Plan(const Sight& sight, float dt) {
    Vector2 from{sight.position.x, sight.position.y};
    Scene scene = Near(sight, from, push_);
    std::vector<Jump> jumps = Jumps(scene, from, TiltOf(sight.aim), dt);
    if (jumps.empty()) return std::nullopt;

    // A jump that still lands there when the push comes out a little stronger or weaker than
    // expected is worth more than one that only just makes it.
    auto sure = [&](const Jump& jump) {
        float charge = std::min(1.f, jump.frames * dt), flight = 0.f;
        for (float doubt : {-1.f, 1.f}) {
            Push off{push_.lift + doubt * kDoubt, push_.carry * (1.f - doubt * kCarryDoubt)};
            std::optional<Vector2> landing =
                Landing(Near(sight, from, off), from, jump.tilt, charge, flight);
            if (!landing || std::abs(landing->y - jump.landing.y) > 0.05f) return false;
        }
        return true;
    };
    // Each first jump is judged by the best climb for the time that it and the two after it
    // can make, so the bird does not climb into a corner it cannot jump out of.
    std::optional<Jump> best;
    float bestValue = -1e9f;
    for (const Jump& jump : jumps) {
        LedgeKey to = KeyOf(scene, jump.landing);
        float value = BestClimb(sight, to, jump.landing, dt, 2, jump.climb, jump.time);
        if (!sure(jump)) value -= 0.3f;
        if (value > bestValue) {
            bestValue = value;
            best = jump;
        }
    }
    return best;
}

void ClimbingPilot::Learn(Vector2 launch) {
    // The speed the bird left with, against what a push of that charge and aim would give: the
    // ledge it stood on takes some of the push, upwards and sideways.
    float charge = std::min(1.f, jump_.frames / 60.f);
    float speed = kSpeedLow + charge * (kSpeedHigh - kSpeedLow);
    float rad = jump_.tilt * engine::Math::kDeg2Rad;
    float upward = speed * std::cos(rad) - kGravity * 0.02f, sideways = speed * std::sin(rad);
    float lost = upward - launch.y;
    if (lost > -0.5f && lost < 2.f) push_.lift += 0.5f * (std::max(0.f, lost) - push_.lift);
    if (std::abs(sideways) > 1.f) {
        float carry = launch.x / sideways;
        if (carry > 0.6f && carry < 1.2f) push_.carry += 0.5f * (carry - push_.carry);
    }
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
            // Nothing in reach: a small hop straight up, and a look again once down.
            jump_ = Plan(sight, dt).value_or(Jump{0.f, 5, {}, 0.f, 0.f});
            tiltError_ = skill.Misjudge(8.f);
            jump_.frames = std::max(
                1, static_cast<int>(std::lround(jump_.frames * (1.f + skill.Misjudge(0.15f)))));
            frame_ = 0;
            step_ = Step::Swing;
            [[fallthrough]];
        }
        case Step::Swing: {
            // The arrow swings (watched until it points the planned way) while the charge
            // builds, timed so both are done on the same frame.
            float turn = jump_.tilt + tiltError_ - TiltOf(sight.aim);
            float perFrame = kSwingSpeed * dt;
            if (frame_ == 0) {
                int swing = static_cast<int>(std::lround(std::abs(turn) / perFrame));
                chargeFrom_ = std::max(0, swing - jump_.frames + 1);
                charged_ = 0;
            }
            ++frame_;
            bool swinging = std::abs(turn) > perFrame / 2.f;
            if (swinging) {
                // A leans the arrow towards +x, D away from it.
                hand.Release(turn > 0.f ? KeyCode::D : KeyCode::A);
                hand.Hold(turn > 0.f ? KeyCode::A : KeyCode::D);
            } else {
                hand.Release(KeyCode::A);
                hand.Release(KeyCode::D);
            }
            if (frame_ <= chargeFrom_) return;
            if (charged_ < jump_.frames || swinging) {
                hand.Hold(KeyCode::H);
                ++charged_;
                return;
            }
            hand.Release(KeyCode::H);
            step_ = Step::Fly;
            flying_ = 0.f;
            launch_ = sight.position;
            moved_ = -1.f;
            left_ = false;
            return;
        }
        case Step::Fly:
            flying_ += dt;
            if (!sight.readyShown) left_ = true;
            // A tenth of a second into the flight, the speed it left with shows.
            if (moved_ < 0.f && glm::length(sight.position - launch_) > 0.01f) {
                moved_ = 0.f;
                movedFrom_ = sight.position;
            } else if (moved_ >= 0.f && moved_ < 0.1f) {
                moved_ += dt;
                if (moved_ >= 0.1f - 1e-4f) {
                    Vector3 v = (sight.position - movedFrom_) / moved_;
                    Learn({v.x, v.y + kGravity * moved_ / 2.f});
                }
            }
            if (left_ && sight.readyShown && sight.still) {
                step_ = Step::Look;
                wait_ = skill.Late(0.6f);
            } else if ((!left_ && flying_ > 1.f) || flying_ > 6.f) {
                step_ = Step::Look;  // the jump did not go, or never came to rest: look again
            }
            return;
    }
}

}  // namespace game::autopilot
