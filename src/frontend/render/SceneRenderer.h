// Draws the world's 3D picture into the scene buffer: every enabled camera in ascending depth
// (the first clears to its clear colour, later ones draw over it), lit by the first enabled
// directional light (a soft default sun when the scene has none) and the scene's ambient light,
// solid surfaces first, nearest first (so the depth test spares the shading of what they hide,
// the sky above all), then the translucent ones back to front, then the world-space UI.
#pragma once

#include "frontend/render/DrawList.h"
#include "frontend/render/GlProgram.h"
#include "frontend/render/GpuCache.h"
#include "frontend/render/QualityProfile.h"
#include "frontend/render/SceneTarget.h"
#include "frontend/render/ShadowMap.h"

namespace engine {
class World;
}

namespace frontend {

class UiRenderer;

struct SceneStats {
    int draws = 0;
    int triangles = 0;
};

class SceneRenderer {
  public:
    explicit SceneRenderer(GpuCache& gpu);

    SceneStats Render(engine::World& world, const SceneTarget& target,
                      const QualityProfile& profile, UiRenderer& ui);

  private:
    struct Light {
        engine::Vector3 toLight;
        engine::Vector3 color;
    };
    static Light SunOf(engine::World& world);
    void DrawSurfaces(GlProgram& program, const std::vector<Draw>& draws, SceneStats& stats);
    void DrawShadows(const std::vector<Draw>& draws);

    GpuCache* gpu_;
    GlProgram surface_;
    GlProgram vertexLit_;
    GlProgram depth_;
    ShadowMap shadow_;
};

}  // namespace frontend
