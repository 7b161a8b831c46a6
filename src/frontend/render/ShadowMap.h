// The sun's shadow: a depth picture of the scene seen along the light, over a box round the
// part of the course the camera looks at (the courses are long, so a box following the view
// keeps the map's resolution where the player is looking).
#pragma once

#include <epoxy/gl.h>

#include "engine/core/Math.h"

namespace frontend {

class ShadowMap {
  public:
    // Half the width of the shadowed box, and how far ahead of the camera its centre lies.
    static constexpr float kHalfExtent = 18.f;
    static constexpr float kAhead = 10.f;

    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    void Ensure(int size);
    // Binds the map for drawing depth and returns the light's view-projection.
    glm::mat4 Begin(const engine::Vector3& cameraPosition, const engine::Vector3& cameraForward,
                    const engine::Vector3& lightDirection);
    void BindForSampling(GLenum unit) const;
    int size() const { return size_; }

  private:
    GLuint framebuffer_ = 0, depth_ = 0;
    int size_ = 0;
};

}  // namespace frontend
