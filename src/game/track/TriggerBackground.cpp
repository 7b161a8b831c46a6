#include "game/track/TriggerBackground.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/race/CameraFollow.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/track/ParallaxBackground.h"
#include "game/types/jumping1/GameManagerGameplay2.h"

namespace game {

namespace {

// Online the other birds race on where this screen does not look, and a ring moved on for them
// would leave the local camera over an empty sky: there only the bird the camera follows (the
// player's own, or the one watched) moves the rings along.
bool MovesTheRings(const engine::GameObject& bird) {
    RaceManager* race = RaceManager::Instance.Get();
    if (!race || !race->IsOnline()) return true;
    CameraFollow* camera = race->cameraFollow.Get();
    const engine::Transform* followed = camera ? camera->target.Get() : nullptr;
    for (const engine::Transform* t = &bird.transform(); t; t = t->parent())
        if (t == followed) return true;
    return false;
}

}  // namespace

void TriggerBackground::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (!MovesTheRings(other.gameObject())) return;
    if (GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get())
        if (race->parallaxBackground) race->parallaxBackground->onceTimeUpdate = true;
    // The jumping course has two rings; a marker recycles the ring its element belongs to, and
    // any other marker the near ring.
    if (GameManagerGameplay2* race = GameManagerGameplay2::Instance.Get()) {
        ParallaxBackground* far = race->parallaxBackground2.Get();
        bool inFar = far && std::find(far->listElement.begin(), far->listElement.end(),
                                      elementParallax) != far->listElement.end();
        ParallaxBackground* ring = inFar ? far : race->parallaxBackground1.Get();
        if (ring) ring->onceTimeUpdate = true;
    }
}

}  // namespace game
