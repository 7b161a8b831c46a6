// Plays a race for the player: before each frame it looks at the screen (Sight) and works the
// input (Hand) as a person of the given skill would, with one pilot per game type. It never
// moves the bird or reads what the screen does not show. Used by the headless runner
// (`--autopilot SKILL`) and the room's bot players, and by the tests and benchmarks of whole
// races.
#pragma once

#include <cstdint>
#include <memory>

#include "game/autopilot/Hand.h"
#include "game/autopilot/Pilot.h"
#include "game/autopilot/Sight.h"
#include "game/autopilot/Skill.h"

namespace engine {
class World;
}

namespace game::autopilot {

class Autopilot {
  public:
    Autopilot(engine::World& world, float skill, uint32_t seed);
    ~Autopilot();

    // Looks and feeds this frame's input; call before the world's frame of `frameTime` seconds.
    void BeforeFrame(double frameTime);
    // What was seen last.
    const Sight& sight() const { return sight_; }

    static std::unique_ptr<Pilot> PilotFor(GameType type);

  private:
    engine::World& world_;
    Skill skill_;
    Eyes eyes_;
    Hand hand_;
    Sight sight_;
    std::unique_ptr<Pilot> pilot_;
    GameType pilotType_ = GameType::Dashing;
};

}  // namespace game::autopilot
