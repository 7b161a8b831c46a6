// The controls overlay of a race scene: shown in the first race of each game type until the
// player's first press, never again once that press is in the profile. The press is not
// consumed; the bird reads it in the same frame. The game type is the race manager's.
#pragma once

#include "engine/core/Component.h"

namespace game {

class Tutorial : public engine::Behaviour {
  public:
    void Start() override;
    void Update() override;

  private:
    // "TypeGame" of the scene's race, or -1 without a race manager.
    static int GameTypeOfRace();
};

}  // namespace game
