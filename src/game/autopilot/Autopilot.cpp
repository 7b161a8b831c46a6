/*
 * Runs one look, choose, act pass per frame: the eyes fill sight_, its game type picks the pilot,
 * and the pilot works hand_ with skill_. A pilot is kept from frame to frame within a race.
 */
#include "game/autopilot/Autopilot.h"

#include "engine/core/World.h"
#include "game/autopilot/ClimbingPilot.h"
#include "game/autopilot/DashingPilot.h"
#include "game/autopilot/FlyingPilot.h"
#include "game/autopilot/HoppingPilot.h"

namespace game::autopilot {

Autopilot::Autopilot(engine::World& world, float skill, uint32_t seed)
    : world_(world), skill_(skill, seed), hand_(world.input()) {}

Autopilot::~Autopilot() = default;

std::unique_ptr<Pilot> Autopilot::PilotFor(GameType type) {
    switch (type) {
        case GameType::Dashing:
            return std::make_unique<DashingPilot>();
        case GameType::Jumping1:
            return std::make_unique<HoppingPilot>();
        case GameType::Jumping2:
            return std::make_unique<ClimbingPilot>();
        case GameType::Flying1:
            return std::make_unique<FlyingPilot>(false);
        case GameType::Flying2:
            return std::make_unique<FlyingPilot>(true);
    }
    return nullptr;
}

void Autopilot::BeforeFrame(double frameTime) {
    sight_ = eyes_.Look(world_, frameTime);
    if (!sight_.seen || sight_.fresh) {
        // Between races (the menu, a scene loading, a new race) nothing is held.
        hand_.LetGoOfEverything();
        // Pilots carry plans and steps between frames, so a new race needs a new one even when its
        // type is the same.
        pilot_.reset();
        // A fresh sight goes on from here and gets its pilot in this same frame.
        if (!sight_.seen) return;
    }
    if (!pilot_ || pilotType_ != sight_.type) {
        pilot_ = PilotFor(sight_.type);
        pilotType_ = sight_.type;
    }
    if (!sight_.racing) {
        // Keys are released but the pilot stays, so its state is still there when racing is seen
        // again.
        hand_.LetGoOfEverything();
        return;
    }
    pilot_->Fly(sight_, hand_, skill_, static_cast<float>(frameTime));
}

}  // namespace game::autopilot
