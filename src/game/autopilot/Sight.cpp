/*
 * Builds a pilot's picture of one frame from the world. Look finds the bird, judges its speed and
 * stillness from a short track of past positions, then gathers the water, the food and the boxes
 * near it. Shape keeps box outlines between calls and has Outline rebuild one when its box
 * changes; SpanAt cuts such an outline at a height. Speeds need the track, so Look has to run
 * frame after frame on the same Eyes.
 */
#include "game/autopilot/Sight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/birds/Bird.h"
#include "game/race/RaceManager.h"
#include "game/types/jumping1/Bird2.h"
#include "game/types/jumping2/Bird3.h"

namespace game::autopilot {

namespace {

constexpr double kJudgeOver = 0.1;  // seconds of motion the speed is judged from

// The convex hull of `points` (anticlockwise), by the monotone chain.
std::vector<Vector2> Hull(std::vector<Vector2> points) {
    std::sort(points.begin(), points.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Positive when o, a, b turn left. Dropping points at zero too removes repeats: an upright
    // box's eight corners fall on four points in pairs, and four remain.
    auto cross = [](Vector2 o, Vector2 a, Vector2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vector2> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.f) --k;
        hull[k++] = points[i];
    }
    // The way back along the top; t keeps it from popping the finished lower chain.
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0.f) --k;
        hull[k++] = points[i - 1];
    }
    // The chain ends on the point it began with, so that last one is cut.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

Solid Outline(const engine::BoxCollider& box) {
    const engine::Transform& t = box.transform();
    Solid solid;
    solid.lo = Vector3(1e9f);
    solid.hi = Vector3(-1e9f);
    std::vector<Vector2> corners;
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of the index picks the side on one axis: corner 5 is binary 101, giving (1, -1,
        // 1).
        Vector3 sign(corner & 1 ? 1.f : -1.f, corner & 2 ? 1.f : -1.f, corner & 4 ? 1.f : -1.f);
        Vector3 p = t.TransformPoint(box.center + 0.5f * box.size * sign);
        solid.lo = glm::min(solid.lo, p);
        solid.hi = glm::max(solid.hi, p);
        corners.push_back({p.x, p.y});
    }
    solid.centre = t.TransformPoint(box.center);
    solid.outline = Hull(std::move(corners));
    return solid;
}

game::Bird* OurBird(engine::World& world) {
    if (RaceManager* race = RaceManager::Instance.Get()) {
        if (Bird* bird = race->MainBird()) return bird;
    }
    for (Bird* bird : world.FindObjectsOfType<Bird>())
        if (bird->isMainPlayer) return bird;
    return nullptr;
}

}  // namespace

const Solid& Eyes::Shape(const engine::BoxCollider& box) {
    const engine::Transform& t = box.transform();
    Vector3 position = t.position(), scale = t.lossyScale();
    engine::Quaternion rotation = t.rotation();
    auto it = known_.find(&box);
    if (it != known_.end()) {
        // Compares everything Outline reads, exactly, so the slightest move, turn or resize
        // rebuilds the shape.
        const Known& k = it->second;
        if (k.position == position && k.scale == scale && k.rotation == rotation &&
            k.size == box.size && k.centre == box.center)
            return k.solid;
    }
    Known& k = known_[&box];
    k = {position, scale, box.size, box.center, rotation, Outline(box)};
    return k.solid;
}

// left and right hold a span only when this returns true. An upright box from (2, 1) to (4, 2)
// with margin 0.2 gives 1.8 to 4.2 at y = 2.1.
bool Solid::SpanAt(float y, float margin, float& left, float& right) const {
    if (y < lo.y - margin || y > hi.y + margin) return false;
    // Grown by the margin: the outline's edges crossing y, widened sideways. Close enough for
    // keeping a bird clear of a piece, and exact for upright boxes.
    left = 1e9f;
    right = -1e9f;
    size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = outline[i], b = outline[(i + 1) % n];
        float a0 = std::min(a.y, b.y) - margin, a1 = std::max(a.y, b.y) + margin;
        if (y < a0 || y > a1) continue;
        float x;
        // A nearly level edge would divide by almost zero below; its whole width counts instead.
        if (std::abs(b.y - a.y) < 1e-5f) {
            left = std::min(left, std::min(a.x, b.x));
            right = std::max(right, std::max(a.x, b.x));
            continue;
        }
        // Clamped because y may lie up to a margin beyond the edge's ends; the nearer end then
        // gives x.
        float s = std::clamp((y - a.y) / (b.y - a.y), 0.f, 1.f);
        x = a.x + s * (b.x - a.x);
        left = std::min(left, x);
        right = std::max(right, x);
    }
    if (left > right) return false;
    left -= margin;
    right += margin;
    return true;
}

Sight Eyes::Look(engine::World& world, double frameTime) {
    Sight sight;
    world.MakeCurrent();  // the race's instances are those of this world
    Bird* bird = OurBird(world);
    if (!bird) {
        track_.clear();
        bird_ = nullptr;
        return sight;
    }
    sight.fresh = bird != bird_;
    if (sight.fresh) track_.clear();
    bird_ = bird;
    RaceManager* race = RaceManager::Instance.Get();
    const engine::Transform& body = bird->transform();

    sight.seen = true;
    sight.type = race ? race->setup.type : GameType::Dashing;
    bool online = race && race->IsOnline();
    bool paused = world.timeState().timeScale == 0.0;
    // Online the race has to be Playing; offline any status but End will do.
    bool started = race && (race->statusGame == RaceManager::StatusGame::Playing ||
                            (!online && race->statusGame != RaceManager::StatusGame::End));
    sight.racing = started && bird->IsAlive() && !paused;
    sight.position = body.position();
    if (auto* sphere = bird->GetComponent<engine::SphereCollider>())
        sight.radius = sphere->radius * body.localScale().x;

    // The clock stops in a pause, so paused time does not water down the speed.
    if (!paused) now_ += frameTime;
    // Trimming leaves at the front the newest sample that is old enough: with frames of 0.03 s the
    // speed is taken over 0.12 s.
    track_.push_back({now_, sight.position});
    while (track_.size() > 2 && track_[1].time <= now_ - kJudgeOver - 1e-6) track_.pop_front();
    const Seen& then = track_.front();
    double span = now_ - then.time;
    if (span > 1e-6) sight.velocity = (sight.position - then.position) / static_cast<float>(span);
    // A whole window is needed, so a newly seen bird is not still at first. Every sample counts,
    // so a bird back where it started is not taken for a resting one.
    sight.still =
        span >= kJudgeOver - 1e-6 && std::all_of(track_.begin(), track_.end(), [&](const Seen& s) {
            return glm::length(s.position - sight.position) < 1e-4f;
        });

    sight.facing = body.forward();
    if (dynamic_cast<Bird2*>(bird)) {
        engine::Transform* sign = body.GetChild(Bird2::kReadyIndicatorChild);
        sight.readyShown = sign && sign->gameObject().activeSelf();
    }
    if (dynamic_cast<Bird3*>(bird)) {
        engine::Transform* arrow = body.GetChild(Bird3::kAimingIndicatorChild);
        sight.readyShown = arrow && arrow->gameObject().activeSelf();
        if (arrow) sight.aim = arrow->up();
    }

    std::vector<engine::BoxCollider*> boxes = world.FindObjectsOfType<engine::BoxCollider>();
    // With 100 boxes the limit is 464 entries; clearing only means outlines are built again.
    if (known_.size() > 4 * boxes.size() + 64) known_.clear();  // forget what has gone
    for (auto* box : boxes) {
        engine::GameObject& object = box->gameObject();
        if (object.CompareTag("Water")) {
            sight.water = object.transform().position().y;
            continue;
        }
        // Triggers are invisible markers; what carries a rigid body is a bird.
        if (box->isTrigger || box->attachedRigidbody()) continue;
        const Solid& solid = Shape(*box);
        // Measured to the nearest point of the bounds, not the centre, so a long piece counts as
        // soon as one end is in range.
        Vector3 near = glm::clamp(sight.position, solid.lo, solid.hi);
        if (glm::length(near - sight.position) > Sight::kRange) continue;
        sight.solids.push_back(solid);
    }
    // Food is taken at any distance, unlike the solids.
    for (auto* sphere : world.FindObjectsOfType<engine::SphereCollider>()) {
        engine::GameObject& object = sphere->gameObject();
        if (object.CompareTag("Food")) sight.food.push_back(object.transform().position());
    }
    return sight;
}

}  // namespace game::autopilot
