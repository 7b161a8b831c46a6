// The sound-effects switch of the settings: mutes or unmutes the clicks and the dash and jump
// sounds (never the music, which has its own volume). It applies the stored choice on its first
// frame, so it sits where that frame runs at every menu start, not inside a panel that may stay
// closed. Which of its two looks shows after a press is wired in the scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class MuteSound : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> sliderOn;   // scene: the control as shown with sound on
    engine::Ref<engine::GameObject> sliderOff;  // scene: the control as shown with sound off

    void Start() override;
    void SliderOn();
    void SliderOff();
};

}  // namespace game
