// The coins x5 button of an offline result panel. A player who is still tapping or holding when
// the race ends must not start an advertisement by accident, so the button takes presses only a
// moment after its panel has come up (a press begun before then clicks nothing). Once the race's
// coins have been multiplied the button goes: another advertisement would pay nothing.
//
// The scene builds the button not interactable; this makes it so when the moment has passed.
#pragma once

#include "engine/core/Component.h"

namespace game {

class CoinsTimesFiveButton : public engine::Behaviour {
  public:
    float armSeconds = 1.f;  // scene

    void Start() override;
    void Update() override;

  private:
    float shownAt = 0.f;  // unscaled: a paused result screen still counts down
};

}  // namespace game
