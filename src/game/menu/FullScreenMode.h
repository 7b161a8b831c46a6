// The full-screen choice, alive for the whole run. The first copy applies the remembered choice
// as the run starts (a run the command line puts in full screen stays so) and from then on
// remembers every change, whether the settings switch made it or the player's key at the window;
// a copy that comes with a later scene removes itself at once.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"

namespace game {

class FullScreenMode : public engine::Behaviour {
  public:
    static inline engine::InstanceSlot<FullScreenMode> Instance;

    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;

  private:
    void Remember();

    bool remembered_ = false;
};

}  // namespace game
