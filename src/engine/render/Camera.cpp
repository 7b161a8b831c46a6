/*
 * Picks the camera to draw with and derives its view and projection matrices from its transform
 * and lens settings.
 */
#include "engine/render/Camera.h"

#include "engine/core/World.h"

namespace engine {

Camera* Camera::main() {
    return main(World::Current());
}

Camera* Camera::main(World& world) {
    Camera* first = nullptr;
    for (Camera* camera : world.FindObjectsOfType<Camera>()) {
        if (!camera->enabled()) continue;
        if (camera->CompareTag("MainCamera")) return camera;
        if (!first) first = camera;
    }
    return first;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
    // Inverting gives camera space with +z ahead; the scale then flips z, so a point 5 units ahead
    // lands at z = -5.
    return glm::scale(glm::mat4(1.f), Vector3(1.f, 1.f, -1.f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView_), aspect, nearClipPlane_, farClipPlane_);
}

}  // namespace engine
