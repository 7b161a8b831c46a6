// A directional light, like the sun: it shines along its object's forward axis, wherever the
// object is. The scene's ambient colour lives in RenderSettings.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class Light : public Behaviour {
  public:
    const Vector4& color() const { return color_; }
    void SetColor(const Vector4& color) { color_ = color; }
    float intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    // The way the light travels, in world space.
    Vector3 direction() const { return transform().forward(); }

  private:
    Vector4 color_{1.f, 0.96f, 0.88f, 1.f};
    float intensity_ = 1.f;
};

}  // namespace engine
