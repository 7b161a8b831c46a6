// Scene-wide look settings the renderer reads every frame.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class RenderSettings {
  public:
    // The running world's settings.
    static RenderSettings& Current();

    // Light that reaches every surface, shadowed or not.
    const Vector4& ambientLight() const { return ambientLight_; }
    void SetAmbientLight(const Vector4& color) { ambientLight_ = color; }

  private:
    Vector4 ambientLight_{0.55f, 0.6f, 0.7f, 1.f};
};

}  // namespace engine
