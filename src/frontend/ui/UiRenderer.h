// Draws the user interface in its own draw order (canvases by sorting order, each tree parent
// first): images, texts and the caret of the focused text field, with buttons, sliders and
// fields showing their state. Screen-space canvases go over the finished picture in window
// pixels; world-space canvases (the names above the birds) are drawn inside the 3D pass, turned
// to face the camera so they read the same however their object turns.
#pragma once

#include <epoxy/gl.h>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiDrawOrder.h"
#include "frontend/render/GlProgram.h"
#include "frontend/render/GpuCache.h"
#include "frontend/ui/TextCache.h"

namespace engine {
class World;
class InputField;
}  // namespace engine

namespace frontend {

class UiRenderer {
  public:
    UiRenderer(GpuCache& gpu, TextCache& texts);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void DrawScreenSpace(engine::World& world, int width, int height);
    void DrawWorldSpace(engine::World& world, const glm::mat4& viewProjection,
                        const engine::Quaternion& cameraRotation);

  private:
    void DrawNode(const engine::UiNode& node, const glm::mat4& transform);
    void Quad(const glm::mat4& transform, const engine::Rect& rect, const engine::Vector4& uv,
              const engine::Vector4& color, GLuint texture);
    void BeginPass();

    GpuCache* gpu_;
    TextCache* texts_;
    GlProgram program_;
    GLuint quadArray_ = 0, quadBuffer_ = 0;
    GLuint white_ = 0;
    const engine::InputField* focused_ = nullptr;
    double time_ = 0.0;
};

}  // namespace frontend
