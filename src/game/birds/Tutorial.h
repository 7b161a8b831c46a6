// The controls overlay of a race scene: shown in the first race of each game type until the
// player's first press, never again once that press is in the profile. The press is not
// consumed; the bird reads it in the same frame.
#pragma once

#include "engine/core/Component.h"

namespace game {

class Tutorial : public engine::Behaviour {
  public:
    void Start() override;
    void Update() override;

  private:
    // The game type of the active scene ("Gameplay3" and "Gameplay3Multiplayer" give 2), or -1.
    static int GameTypeOfActiveScene();
};

}  // namespace game
