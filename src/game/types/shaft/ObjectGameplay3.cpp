#include "game/types/shaft/ObjectGameplay3.h"

#include "engine/app/Random.h"
#include "engine/core/Transform.h"
#include "game/race/GameManagerGameplay1.h"

namespace game {

void ObjectGameplay3::Start() {
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    if (!race || race->statusNetwork != GameManagerGameplay1::StatusNetwork::Offline) return;
    using engine::Random::Range;
    if (isRandomScale) {
        float x = Range(minScaleX, maxScaleX);
        float y = Range(minScaleY, maxScaleY);
        float z = Range(minScaleZ, maxScaleZ);
        transform().SetLocalScale({x, y, z});
    }
    if (isRandomPosition) {
        engine::Vector3 p = transform().position();
        p.x = Range(minPosX, maxPosX);
        transform().SetPosition(p);
        if (minPosZ != 0.f && maxPosZ != 0.f) {
            p.z = Range(minPosZ, maxPosZ);
            transform().SetPosition(p);
        }
    }
    if (isRandomRotation) {
        engine::Vector3 angles = transform().eulerAngles();
        angles.y = Range(minRotY, maxRotY);
        transform().SetEulerAngles(angles);
    }
}

}  // namespace game
