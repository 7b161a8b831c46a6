// "JUMPING 2": from the ledge it stands on, it picks the jump to make: for each ledge in reach and
// each aim, the charge whose arc comes down on the ledge, followed along its arc; of the jumps
// that land with the arc clear of every ledge and wall, it keeps the one that, with the two best
// jumps after it, climbs the most for the time they take, so it does not climb into a corner it
// cannot jump out of. Then it swings the arrow (A / D, watching the arrow until it points the
// planned way) while it holds H for the charge, and lets go. A practised player's sense of the
// jump is in the constants; what the ledge takes of a push it learns as it goes.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "game/autopilot/Pilot.h"

namespace game::autopilot {

class ClimbingPilot : public Pilot {
  public:
    static constexpr float kSpeedLow = 200.f * 0.02f / 1.25f;    // launch speed with no charge
    static constexpr float kSpeedHigh = 1000.f * 0.02f / 1.25f;  // and with a full one
    static constexpr float kSwingSpeed = 60.f;                   // degrees a second
    static constexpr float kGravity = 9.81f;
    static constexpr float kSink = 0.27f;  // how far the bird sinks into its ledge at full charge

    // What the push really gives: the ledge underfoot takes `lift` of the upward speed and leaves
    // `carry` of the sideways one. Learnt from the jumps made.
    struct Push {
        float lift = 0.6f;
        float carry = 1.f;
    };

    struct Jump {
        float tilt = 0.f;  // degrees from straight up, towards +x
        int frames = 0;    // of charge
        Vector2 landing{0.f};
        float climb = 0.f;
        float time = 0.f;  // swing, charge and flight
    };

    void Fly(const Sight& sight, Hand& hand, Skill& skill, float dt) override;

    // The jump to make from where the bird stands, if any lands anywhere.
    std::optional<Jump> Plan(const Sight& sight, float dt);

    using LedgeKey = std::pair<int, int>;
    struct Route {
        LedgeKey to;
        Vector2 landing;
        float climb, time;
    };

  private:
    enum class Step { Look, Swing, Fly };
    void Learn(Vector2 launch);
    // The quickest jump from a ledge to each ledge it reaches, remembered once seen whole.
    const std::vector<Route>& RoutesFrom(const Sight& sight, const LedgeKey& ledge, Vector2 spot,
                                         float dt);
    // The best climb for the time over up to `depth` more jumps from `spot` on `ledge`.
    float BestClimb(const Sight& sight, const LedgeKey& ledge, Vector2 spot, float dt, int depth,
                    float climbed, float spent);

    std::map<LedgeKey, std::vector<Route>> routes_;
    std::vector<Route> scratch_;

    Step step_ = Step::Look;
    Jump jump_;
    int charged_ = 0;
    int frame_ = 0;       // of the swing and charge
    int chargeFrom_ = 0;  // the frame the charge begins
    float flying_ = 0.f;
    float wait_ = 0.f;
    float tiltError_ = 0.f;
    Vector3 launch_{0.f};
    Vector3 movedFrom_{0.f};
    float moved_ = -1.f;
    bool left_ = false;
    Push push_;
};

}  // namespace game::autopilot
