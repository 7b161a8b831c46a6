// Sits on the solid obstacles of the "DASHING" course: the local player's bird that flies into
// one is out.
#pragma once

#include "engine/core/Component.h"

namespace game {

class DeathObject : public engine::Behaviour {
  public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
