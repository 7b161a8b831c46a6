#include "game/types/dashing/ObjectGamePlay1.h"

#include "engine/app/Random.h"
#include "engine/core/World.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/types/dashing/Bird1.h"

namespace game {

void ObjectGamePlay1::Awake() {
    twoObjectTransform = transform().GetChild(0);
}

void ObjectGamePlay1::Start() {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (!race || race->statusNetwork != GameManagerGameplay1::StatusNetwork::Offline ||
        !twoObjectTransform)
        return;
    levelHep = engine::Random::Range(1, 7);
    if (engine::Transform* second = twoObjectTransform->GetChild(1)) {
        engine::Vector3 p = second->localPosition();
        second->SetLocalPosition({p.x, kOpening[levelHep - 1], p.z});
    }
    levelCao = engine::Random::Range(1, 7);
    engine::Vector3 p = twoObjectTransform->localPosition();
    twoObjectTransform->SetLocalPosition({p.x, kHeight[levelCao - 1], p.z});
}

void ObjectGamePlay1::Update() {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (!race || race->statusNetwork != GameManagerGameplay1::StatusNetwork::Offline) return;
    time += engine::Time::deltaTime();
    Bird1* bird = race->mainPlayerBird1.Get();
    if (time > kRemoveAfter && bird &&
        bird->transform().position().x - transform().position().x > kRemoveBehind)
        world().Destroy(&gameObject());
}

}  // namespace game
