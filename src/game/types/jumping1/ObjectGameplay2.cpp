#include "game/types/jumping1/ObjectGameplay2.h"

#include "engine/app/Random.h"
#include "engine/core/Transform.h"
#include "game/types/jumping1/GameManagerGameplay2.h"

namespace game {

void ObjectGameplay2::Start() {
    GameManagerGameplay2* race = GameManagerGameplay2::Instance.Get();
    if (!race || race->statusNetwork != GameManagerGameplay2::StatusNetwork::Offline) return;
    engine::Vector3 p = transform().position();
    float y = engine::Random::Range(minY, maxY);
    float z = engine::Random::Range(minZ, maxZ);
    transform().SetPosition({p.x, y, z});
    engine::Vector3 angles = transform().eulerAngles();
    angles.y = static_cast<float>(engine::Random::Range(0, 360));
    transform().SetEulerAngles(angles);
}

}  // namespace game
