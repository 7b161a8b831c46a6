// Spins an object about its vertical axis (the food of the flying races among others). Online an
// eaten item is taken away by the master client, which removes it from every peer.
#pragma once

#include "engine/core/Component.h"

namespace net {
class NetworkView;
}

namespace game {

class ObjectRotation : public engine::Behaviour {
  public:
    float speed = 1.f;  // scene: degrees per second
    net::NetworkView* netView = nullptr;

    void Awake() override;
    void Update() override;

    void DestroyObject_RPC();
    // On the master client: destroys the object on every peer. Elsewhere nothing.
    void DestroyObject();
};

}  // namespace game
