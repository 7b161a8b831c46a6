// What a player sees of a race, gathered once a frame for the autopilot: its own bird (where it
// is, how it moves, which way it faces or aims, whether it stands ready), the solid course
// nearby, the food, the water and whether the race is on. The pilots decide from this alone, as
// a person decides from the screen: nothing here reads a controller's inner state, and nothing
// writes to the scene.
//
// The bird's speed is not read from the physics: it is judged from where the bird was over the
// last tenth of a second, as an eye would.
#pragma once

#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "game/race/RaceSetup.h"

namespace engine {
class BoxCollider;
class World;
}  // namespace engine

namespace game {
class Bird;
}

namespace game::autopilot {

using engine::Vector2;
using engine::Vector3;

// A solid piece of the course as it stands: its middle, its bounds and its outline seen from
// the front (the course's plane, x and y).
struct Solid {
    Vector3 centre{0.f};
    Vector3 lo{0.f}, hi{0.f};
    std::vector<Vector2> outline;  // convex, anticlockwise

    // Where the outline, grown by `margin`, crosses the height `y`: false when it does not.
    bool SpanAt(float y, float margin, float& left, float& right) const;
};

struct Sight {
    bool seen = false;   // there is a bird of ours in a race
    bool fresh = false;  // a new bird: a race has begun
    GameType type = GameType::Dashing;
    // The race is on for this bird as the screen shows it: offline from the start, online once
    // the countdown is over; not while paused, nor once the bird is out.
    bool racing = false;
    Vector3 position{0.f};
    Vector3 velocity{0.f};       // judged from the last tenth of a second
    bool still = false;          // has not moved for that long
    Vector3 facing{0.f};         // "JUMPING 1": where the bird looks
    Vector3 aim{0.f};            // "JUMPING 2": where the arrow points
    bool readyShown = false;     // the jumping birds' ready sign is up
    float radius = 0.f;          // how big the bird is on screen
    std::optional<float> water;  // the water's surface
    std::vector<Solid> solids;   // within `kRange` of the bird
    std::vector<Vector3> food;

    static constexpr float kRange = 16.f;
};

// Keeps the little memory a watcher needs (where the bird was a moment ago) and looks again
// each frame.
class Eyes {
  public:
    Sight Look(engine::World& world, double frameTime);

  private:
    struct Seen {
        double time;
        Vector3 position;
    };
    // What each piece of the course looked like, while it stays where it was.
    struct Known {
        Vector3 position, scale, size, centre;
        engine::Quaternion rotation;
        Solid solid;
    };
    const Solid& Shape(const engine::BoxCollider& box);

    std::deque<Seen> track_;
    std::unordered_map<const engine::BoxCollider*, Known> known_;
    const Bird* bird_ = nullptr;
    double now_ = 0.0;
};

}  // namespace game::autopilot
