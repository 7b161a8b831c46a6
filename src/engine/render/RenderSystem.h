// The render settings of one world, kept for the whole run (they outlive scene changes, as the
// player's choices should). The frontend's renderer reads them; nothing here draws.
#pragma once

#include "engine/core/EngineModule.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScalableBufferManager.h"

namespace engine {

class RenderSystem : public EngineModule {
  public:
    QualitySettings& quality() { return quality_; }
    ScalableBufferManager& buffers() { return buffers_; }
    RenderSettings& settings() { return settings_; }

  private:
    QualitySettings quality_;
    ScalableBufferManager buffers_;
    RenderSettings settings_;
};

}  // namespace engine
