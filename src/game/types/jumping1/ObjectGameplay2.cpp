/*
 * Gives an object a random height, depth and heading when it starts. Offline, Start writes the
 * drawn values straight into the transform. Online, the peer that passes DrawsOnlineValues sends
 * them through the _RPC methods, and the handlers that Awake registers apply them, so Awake has to
 * run first.
 */
#include "game/types/jumping1/ObjectGameplay2.h"

#include "engine/app/Random.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/track/PlacementCalls.h"
#include "game/types/jumping1/GameManagerGameplay2.h"
#include "net/NetworkView.h"

namespace game {

void ObjectGameplay2::Awake() {
    netView = GetComponent<net::NetworkView>();
    if (!netView) return;
    OnPlacement(*netView, "SetTransformPosition",
                [this](int id, float x, float y, float z) { SetTransformPosition(id, x, y, z); });
    OnPlacement(*netView, "SetTransformRotation",
                [this](int id, float x, float y, float z) { SetTransformRotation(id, x, y, z); });
}

void ObjectGameplay2::Start() {
    GameManagerGameplay2* race = GameManagerGameplay2::Instance.Get();
    if (!race) return;
    bool online = race->IsOnline();
    // A peer that doesn't draw leaves here and waits for the handlers. Without a view nothing
    // could be sent, so the object keeps its built position.
    if (online && (!netView || !DrawsOnlineValues())) return;
    engine::Vector3 p = transform().position();
    float y = engine::Random::Range(minY, maxY);
    float z = engine::Random::Range(minZ, maxZ);
    if (online)
        SetTransformPosition_RPC(p.x, y, z);
    else
        transform().SetPosition({p.x, y, z});
    engine::Vector3 angles = transform().eulerAngles();
    // Only the heading is redrawn. The tilt on x and z is read back and passed on, because the
    // message and the setter take all three angles.
    angles.y = static_cast<float>(engine::Random::Range(0, 360));
    if (online)
        SetTransformRotation_RPC(angles.x, angles.y, angles.z);
    else
        transform().SetEulerAngles(angles);
}

void ObjectGameplay2::SetTransformPosition_RPC(float x, float y, float z) {
    if (netView) SendPlacement(*netView, "SetTransformPosition", {x, y, z});
}

void ObjectGameplay2::SetTransformRotation_RPC(float x, float y, float z) {
    if (netView) SendPlacement(*netView, "SetTransformRotation", {x, y, z});
}

// The id lets this object ignore a placement meant for another one.
void ObjectGameplay2::SetTransformPosition(int idView, float x, float y, float z) {
    if (PlacementIsFor(netView, idView, x, y, z)) transform().SetPosition({x, y, z});
}

void ObjectGameplay2::SetTransformRotation(int idView, float x, float y, float z) {
    if (PlacementIsFor(netView, idView, x, y, z)) transform().SetEulerAngles({x, y, z});
}

}  // namespace game
