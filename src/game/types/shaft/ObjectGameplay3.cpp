/*
 * Draws random values for one object's scale, position and heading, and applies them directly when
 * offline or through network calls when online. Awake binds the handlers for those calls; Start
 * draws the values and passes them to the transform or to the _RPC methods, whose messages come
 * back through the SetTransform handlers. Binding comes first because Start relies on its own
 * calls being applied.
 */
#include "game/types/shaft/ObjectGameplay3.h"

#include "engine/app/Random.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/track/PlacementCalls.h"
#include "net/NetworkView.h"

namespace game {

void ObjectGameplay3::Awake() {
    netView = GetComponent<net::NetworkView>();
    if (!netView) return;
    // These names must match the ones given to SendPlacement below, as they tie a sent call to its
    // handler.
    OnPlacement(*netView, "SetTransformScale",
                [this](int id, float x, float y, float z) { SetTransformScale(id, x, y, z); });
    OnPlacement(*netView, "SetTransformPosition",
                [this](int id, float x, float y, float z) { SetTransformPosition(id, x, y, z); });
    OnPlacement(*netView, "SetTransformRotation",
                [this](int id, float x, float y, float z) { SetTransformRotation(id, x, y, z); });
}

void ObjectGameplay3::Start() {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (!race) return;
    bool online = race->IsOnline();
    // A peer that does not draw leaves the object as it is here and takes its values from the
    // calls bound in Awake.
    if (online && (!netView || !DrawsOnlineValues())) return;
    using engine::Random::Range;
    // Online each value goes out as a call whose own copy applies it at once, so the next step
    // reads what the one before has just set.
    auto scale = [&](engine::Vector3 v) {
        online ? SetTransformScale_RPC(v.x, v.y, v.z) : transform().SetLocalScale(v);
    };
    auto position = [&](engine::Vector3 v) {
        online ? SetTransformPosition_RPC(v.x, v.y, v.z) : transform().SetPosition(v);
    };
    auto rotation = [&](engine::Vector3 v) {
        online ? SetTransformRotation_RPC(v.x, v.y, v.z) : transform().SetEulerAngles(v);
    };
    // All three axes are replaced, so an axis that should keep a scale of 1 needs both bounds at
    // 1; bounds left at 0 would flatten the object.
    if (isRandomScale) {
        float x = Range(minScaleX, maxScaleX);
        float y = Range(minScaleY, maxScaleY);
        float z = Range(minScaleZ, maxScaleZ);
        scale({x, y, z});
    }
    if (isRandomPosition) {
        engine::Vector3 p = transform().position();
        p.x = Range(minPosX, maxPosX);
        position(p);
        // A zero in either bound counts as unset: a range of -2 to 0 leaves z unchanged.
        if (minPosZ != 0.f && maxPosZ != 0.f) {
            p = transform().position();
            p.z = Range(minPosZ, maxPosZ);
            position(p);
        }
    }
    if (isRandomRotation) {
        // Only the turn about y is drawn; the x and z angles are read back and passed on as they
        // were.
        engine::Vector3 angles = transform().eulerAngles();
        angles.y = Range(minRotY, maxRotY);
        rotation(angles);
    }
}

void ObjectGameplay3::SetTransformScale_RPC(float x, float y, float z) {
    if (netView) SendPlacement(*netView, "SetTransformScale", {x, y, z});
}

void ObjectGameplay3::SetTransformPosition_RPC(float x, float y, float z) {
    if (netView) SendPlacement(*netView, "SetTransformPosition", {x, y, z});
}

void ObjectGameplay3::SetTransformRotation_RPC(float x, float y, float z) {
    if (netView) SendPlacement(*netView, "SetTransformRotation", {x, y, z});
}

// The transform changes only when PlacementIsFor accepts the view id and the values; the other two
// handlers follow the same rule.
void ObjectGameplay3::SetTransformScale(int idView, float x, float y, float z) {
    if (PlacementIsFor(netView, idView, x, y, z)) transform().SetLocalScale({x, y, z});
}

void ObjectGameplay3::SetTransformPosition(int idView, float x, float y, float z) {
    if (PlacementIsFor(netView, idView, x, y, z)) transform().SetPosition({x, y, z});
}

void ObjectGameplay3::SetTransformRotation(int idView, float x, float y, float z) {
    if (PlacementIsFor(netView, idView, x, y, z)) transform().SetEulerAngles({x, y, z});
}

}  // namespace game
