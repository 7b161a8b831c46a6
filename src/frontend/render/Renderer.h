// One frame on the window: the 3D picture into the scaled off-screen buffer, stretched onto the
// window, and the UI over it at the window's own resolution, so text stays sharp whatever the
// render scale. It follows the quality level through the engine's listener: the multisampling
// change (the costly one) waits for a level set with its expensive changes, as asked.
#pragma once

#include "frontend/render/GpuCache.h"
#include "frontend/render/QualityProfile.h"
#include "frontend/render/SceneRenderer.h"
#include "frontend/render/SceneTarget.h"
#include "frontend/ui/FontLibrary.h"
#include "frontend/ui/TextCache.h"
#include "frontend/ui/UiRenderer.h"

namespace engine {
class World;
}

namespace frontend {

struct FrameStats {
    SceneStats scene;
    int sceneWidth = 0, sceneHeight = 0;  // the scaled buffer
    int samples = 0;
};

class Renderer {
  public:
    // Needs the GL context current; throws when the GPU lacks what it needs.
    explicit Renderer(FontLibrary& fonts);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Follows this world's quality settings from now on.
    void Attach(engine::World& world);
    FrameStats Render(engine::World& world, int drawableWidth, int drawableHeight);

    const QualityProfile& profile() const { return profile_; }

  private:
    void Apply(int level, bool expensive);

    GpuCache gpu_;
    TextCache texts_;
    SceneTarget target_;
    SceneRenderer scene_;
    UiRenderer ui_;
    QualityProfile profile_;
    int maxSamples_ = 0;
    float maxAnisotropy_ = 1.f;
    engine::World* world_ = nullptr;
    int listener_ = 0;
};

}  // namespace frontend
