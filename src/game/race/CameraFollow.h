// The race camera. After every per-frame update it moves after its target in one of four styles:
// a fixed side view, two smoothed offset follows (one with x frozen) and a side view with x
// clamped. With no target it holds still. In "JUMPING 1" a player whose bird is out watches the
// others from the spectating anchor each jumping bird carries.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace game {

class CameraFollow : public engine::Behaviour {
  public:
    enum class TypeCamera { Type1 = 0, Type2 = 1, Type3 = 2, Type4 = 3 };

    engine::Ref<engine::Transform> target;  // scene, or set by birds and race managers
    engine::Transform* myTransform = nullptr;
    engine::Vector3 handleVector{0.f};
    engine::Vector3 cameraOffset{0.f};
    engine::Vector3 handleRotation{0.f};
    engine::Vector3 firstVectorType3{0.f};
    float smoothFactor = 0.5f;                  // scene
    float minX = 0.f;                           // scene
    float maxX = 0.f;                           // scene
    TypeCamera typeCamera = TypeCamera::Type1;  // scene
    bool onceTime1 = true;

    void Start() override;
    void LateUpdate() override;

    // Spherical interpolation of two positions taken as vectors from the origin: the direction
    // turns along the great arc, the length goes linearly.
    static engine::Vector3 SlerpPosition(const engine::Vector3& from, const engine::Vector3& to,
                                         float t);

  private:
    // A "JUMPING 1" bird carries the view from which another player watches it.
    void PlaceAtSpectatingAnchor(const engine::Transform& followed);
};

}  // namespace game
