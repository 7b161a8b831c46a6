// The render scale, alive for the whole run: renders the 3D picture at a fraction of the screen
// size (the engine's scalable buffers) and stretches it to the window. The first copy survives
// scene changes; a copy that comes with a later scene removes itself at once.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Ref.h"

namespace game {

class DynamicResolution : public engine::Behaviour {
  public:
    static inline engine::InstanceSlot<DynamicResolution> Instance;

    float m_widthScale = 1.f;
    float m_heightScale = 1.f;

    void Awake() override;
    void SetScale(float scale);
};

}  // namespace game
