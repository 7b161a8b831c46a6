#include "game/track/ObjectRotation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "game/types/flying/Bird4.h"
#include "game/types/flying/SpawnFood.h"
#include "net/NetworkView.h"
#include "net/RoomClient.h"

namespace game {

void ObjectRotation::Awake() {
    netView = GetComponent<net::NetworkView>();
    if (gameObject().CompareTag("Food"))
        if (SpawnFood* spawn = SpawnFood::Instance.Get()) spawn->countFoodPlaced += 1;
    if (!netView) return;
    netView->RegisterRpcFrom<>("DestroyObject", [this](int32_t sender) {
        // Food goes when a bird eats it, and what a peer's bird eats is what may raise its
        // health on the other peers.
        if (gameObject().CompareTag("Food"))
            if (Bird4* bird = Bird4::OfPlayer(world(), sender)) bird->CreditFood(gameObject());
        DestroyObject();
    });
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
