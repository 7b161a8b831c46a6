// Online nobody holds a race by never starting. A bird whose player has not pressed
// `timeIdleEnd` seconds after "START" is ended where it stands by its owner, who says so with
// "SetDeathPlayer" (a death from the owner every peer takes): it is ranked where it stopped, with
// its End handling's distance and coins, and the race goes on for the others. An owner that never
// says it (a game that hung, or one that will not) cannot hold the race either: kGrace seconds
// later every peer ends, on its own copy, each bird that has still not left its start.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/race/RaceSetup.h"

namespace game {

class Bird;

class IdleEnd {
  public:
    // How far a copy must have come from where it stood at "START" to have left it: more than a
    // stream's smoothing strays, less than any hop, jump or flap carries a bird.
    static constexpr float kLeftStart = 0.5f;
    static constexpr float kGrace = 3.f;

    // One frame of a running online race, `timePlaying` seconds after "START": `local` is the
    // local player's bird (or null), `birds` every bird of the room (nulls are skipped).
    void Step(GameType type, float timeIdleEnd, Bird* local, const std::vector<Bird*>& birds,
              float timePlaying);

    bool pressed = false;  // the local player has pressed since "START"

  private:
    struct StartSpot {
        engine::Ref<Bird> bird;
        engine::Vector3 at;
        bool left = false;
    };
    bool HasLeft(GameType type, const StartSpot& spot) const;

    std::vector<StartSpot> spots_;
    bool ownEnded_ = false;
};

}  // namespace game
