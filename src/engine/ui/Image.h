// A picture (or a plain colour when it has no texture) filling its RectTransform, tinted by its
// colour; the alpha is its opacity. An enabled image that is a raycast target catches the pointer,
// even when fully transparent, so a fade layer over the screen keeps clicks from what lies below.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Image : public Behaviour {
  public:
    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<const Texture> texture) { texture_ = std::move(texture); }
    // Linear RGBA, 0..1.
    const Vector4& color() const { return color_; }
    void SetColor(const Vector4& color) { color_ = color; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool catches) { raycastTarget_ = catches; }

  private:
    std::shared_ptr<const Texture> texture_;
    Vector4 color_{1.f, 1.f, 1.f, 1.f};
    bool raycastTarget_ = true;
};

}  // namespace engine
