// A perspective camera at its object's transform, looking along its forward (+z) axis with y up.
// The view matrix turns the left-handed world into the right-handed eye space OpenGL expects
// (looking down -z), so the renderer can use the projection as it is.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class World;

class Camera : public Behaviour {
  public:
    // The camera tagged "MainCamera", else the first camera; only enabled cameras on active
    // objects count. Null when there is none.
    static Camera* main();
    static Camera* main(World& world);

    float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return nearClipPlane_; }
    void SetNearClipPlane(float distance) { nearClipPlane_ = distance; }
    float farClipPlane() const { return farClipPlane_; }
    void SetFarClipPlane(float distance) { farClipPlane_ = distance; }
    const Vector4& clearColor() const { return clearColor_; }
    void SetClearColor(const Vector4& color) { clearColor_ = color; }
    bool allowHDR() const { return allowHDR_; }
    void SetAllowHDR(bool allow) { allowHDR_ = allow; }
    // Cameras draw in ascending depth, later ones over earlier ones.
    float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;

  private:
    float fieldOfView_ = 60.f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.f;
    Vector4 clearColor_{0.45f, 0.75f, 0.95f, 1.f};
    bool allowHDR_ = true;
    float depth_ = 0.f;
};

}  // namespace engine
