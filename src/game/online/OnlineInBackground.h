// Keeps an online scene going while the game's window is in the background or minimised. The
// room server and the other peers live in real time: a game that stopped stepping would stop
// answering, be dropped after a few seconds and come back to a race that went on without it.
// Offline nothing is waiting for the player, so offline scenes keep the engine's default (hold
// still while away).
#pragma once

#include "engine/core/Component.h"

namespace game {

class OnlineInBackground : public engine::Behaviour {
  public:
    void Awake() override;
    // A scene change destroys the old scene before the next one is built, so an online scene
    // that reloads itself is on again at once and one that leads to the menu leaves it off.
    void OnDestroy() override;
};

}  // namespace game
