#include "game/track/TriggerBackground.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/track/ParallaxBackground.h"

namespace game {

void TriggerBackground::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get())
        if (race->parallaxBackground) race->parallaxBackground->onceTimeUpdate = true;
}

}  // namespace game
