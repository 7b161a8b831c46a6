// A closable panel (the pause panel among them): its close button hides it and brings game time
// back to normal speed, so a panel opened at time scale 0 closes without the race manager.
#pragma once

#include "engine/core/Component.h"
#include "engine/sequence/Sequence.h"

namespace game {

class UIPanel : public engine::Behaviour {
  public:
    void ClosePanel();
    engine::Sequence ReturnTimeScaleNormal();
};

}  // namespace game
