// The off-screen buffer the 3D picture is drawn into, at the render scale's fraction of the
// window and with the quality level's multisampling, then resolved and stretched onto the
// window. Rebuilt only when its size or sample count changes.
#pragma once

#include <epoxy/gl.h>

namespace frontend {

class SceneTarget {
  public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Throws when the GPU will not make such a buffer.
    void Ensure(int width, int height, int samples);
    void BindForDrawing() const;
    // Resolves the samples and stretches the picture over the whole window (framebuffer 0).
    void PresentTo(int windowWidth, int windowHeight) const;

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

  private:
    void Release();

    int width_ = 0, height_ = 0, samples_ = -1;
    GLuint multisampled_ = 0, msColor_ = 0, msDepth_ = 0;
    GLuint resolved_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace frontend
