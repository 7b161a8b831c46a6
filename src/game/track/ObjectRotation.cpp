/*
 * Turns its object every frame, and passes a removal request through a network call to the peer
 * allowed to carry it out.
 */
#include "game/track/ObjectRotation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "net/NetworkView.h"
#include "net/RoomClient.h"

namespace game {

void ObjectRotation::Awake() {
    // An object without a network view registers no call, and DestroyObject_RPC then does nothing.
    netView = GetComponent<net::NetworkView>();
    if (netView) netView->RegisterRpc<>("DestroyObject", [this] { DestroyObject(); });
}

void ObjectRotation::Update() {
    engine::Vector3 angles = transform().eulerAngles();
    // Scaled by frame time, so the turn does not depend on frame rate: at speed 90, a frame of
    // 0.02 s adds 1.8 degrees.
    angles.y += engine::Time::deltaTime() * speed;
    transform().SetEulerAngles(angles);
}

void ObjectRotation::DestroyObject_RPC() {
    if (netView) netView->Rpc("DestroyObject", net::RpcTarget::All);
}

void ObjectRotation::DestroyObject() {
    net::RoomClient& client = net::RoomClient::Current();
    if (client.IsMasterClient()) client.Destroy(&gameObject());
}

}  // namespace game
