// "FPS: 60": the frame rate from a frame time smoothed over about ten frames. It starts from a
// smoothed time of 0, so the first readouts run high and settle over a few dozen frames.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class ShowFPS : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> fpsText;
    float deltaTime = 0.f;

    void Update() override;
};

}  // namespace game
