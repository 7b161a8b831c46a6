// The full-screen switch of the settings: one look while the game fills the screen, the other
// while it plays in a window. It shows the truth every frame, so a toggle at the window (F11)
// shows here too; FullScreenMode remembers the choice.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class FullScreenSwitch : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> switchOn;   // scene: the control as shown in full screen
    engine::Ref<engine::GameObject> switchOff;  // scene: the control as shown in a window

    void Update() override;
    // Both looks press this: full screen becomes a window and a window full screen.
    void Toggle();

  private:
    void ShowState();
};

}  // namespace game
