/*
 * Places one obstacle pair and clears it away once passed. Awake finds the moving parent and hooks
 * up two placement messages, then Start draws two levels and turns them into local positions.
 * Offline those go straight onto the transforms; online they leave through the _RPC methods and
 * are applied by the handlers registered in Awake. Update does only the offline clean-up.
 */
#include "game/types/dashing/ObjectGamePlay1.h"

#include "engine/app/Random.h"
#include "engine/core/World.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/track/PlacementCalls.h"
#include "game/types/dashing/Bird1.h"
#include "net/NetworkView.h"

namespace game {

void ObjectGamePlay1::Awake() {
    twoObjectTransform = transform().GetChild(0);
    netView = GetComponent<net::NetworkView>();
    if (!netView) return;
    OnPlacement(*netView, "SetTransformLocalPosition1", [this](int id, float x, float y, float z) {
        SetTransformLocalPosition1(id, x, y, z);
    });
    OnPlacement(*netView, "SetTransformLocalPosition2", [this](int id, float x, float y, float z) {
        SetTransformLocalPosition2(id, x, y, z);
    });
}

void ObjectGamePlay1::Start() {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (!race || !twoObjectTransform) return;
    engine::Transform* second = twoObjectTransform->GetChild(1);
    if (!second) return;
    bool online = race->IsOnline();
    // A peer that doesn't draw keeps both levels at their default of 6, since positions are sent
    // but levels are not.
    if (online && (!netView || !DrawsOnlineValues())) return;
    levelHep = engine::Random::Range(1, 7);
    engine::Vector3 opening = second->localPosition();
    // Levels start at 1 and the table at 0: a draw of 3 reads kOpening[2], 18.2. Levels 5 and 6
    // give the same opening.
    opening.y = kOpening[levelHep - 1];
    if (online)
        SetTransformLocalPosition1_RPC(opening.x, opening.y, opening.z);
    else
        second->SetLocalPosition(opening);
    levelCao = engine::Random::Range(1, 7);
    engine::Vector3 height = twoObjectTransform->localPosition();
    // This moves the parent, so both obstacles shift together and the opening, which is local to
    // it, stays as drawn.
    height.y = kHeight[levelCao - 1];
    if (online)
        SetTransformLocalPosition2_RPC(height.x, height.y, height.z);
    else
        twoObjectTransform->SetLocalPosition(height);
}

void ObjectGamePlay1::SetTransformLocalPosition1_RPC(float x, float y, float z) {
    if (netView) SendPlacement(*netView, "SetTransformLocalPosition1", {x, y, z});
}

void ObjectGamePlay1::SetTransformLocalPosition2_RPC(float x, float y, float z) {
    if (netView) SendPlacement(*netView, "SetTransformLocalPosition2", {x, y, z});
}

void ObjectGamePlay1::SetTransformLocalPosition1(int idView, float x, float y, float z) {
    if (!PlacementIsFor(netView, idView, x, y, z) || !twoObjectTransform) return;
    if (engine::Transform* second = twoObjectTransform->GetChild(1))
        second->SetLocalPosition({x, y, z});
}

void ObjectGamePlay1::SetTransformLocalPosition2(int idView, float x, float y, float z) {
    if (!PlacementIsFor(netView, idView, x, y, z) || !twoObjectTransform) return;
    twoObjectTransform->SetLocalPosition({x, y, z});
}

void ObjectGamePlay1::Update() {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (!race || race->statusNetwork != GameManagerGameplay1::StatusNetwork::Offline) return;
    time += engine::Time::deltaTime();
    Bird1* bird = race->mainPlayerBird1.Get();
    // With no bird to compare against, the pair stays. A pair at x 10 goes once the bird is beyond
    // x 25.
    if (time > kRemoveAfter && bird &&
        bird->transform().position().x - transform().position().x > kRemoveBehind)
        world().Destroy(&gameObject());
}

}  // namespace game
