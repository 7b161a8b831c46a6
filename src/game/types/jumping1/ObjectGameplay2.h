// A platform of the "JUMPING 1" course: each copy draws its own height, depth and heading from
// the ranges set on it on its first frame, so no two stretches of course aim alike. Online the
// master client draws and sends the values to every peer (later joiners too).
#pragma once

#include "engine/core/Component.h"

namespace net {
class NetworkView;
}

namespace game {

class ObjectGameplay2 : public engine::Behaviour {
  public:
    float minY = 0.f;  // scene
    float maxY = 0.f;  // scene
    float minZ = 0.f;  // scene
    float maxZ = 0.f;  // scene
    net::NetworkView* netView = nullptr;

    void Awake() override;
    void Start() override;

    void SetTransformPosition_RPC(float x, float y, float z);
    void SetTransformRotation_RPC(float x, float y, float z);
    void SetTransformPosition(int idView, float x, float y, float z);
    void SetTransformRotation(int idView, float x, float y, float z);
};

}  // namespace game
