#include "game/track/CourseExtension.h"

#include "engine/app/Random.h"
#include "engine/core/World.h"

namespace game {

bool ExtensionDue(float remaining, float distanceToSpawn, bool& armed) {
    if (remaining > distanceToSpawn) {
        armed = true;
        return false;
    }
    if (!armed) return false;
    armed = false;
    return true;
}

engine::Vector3 PlaceRowPiece(engine::World& world, const engine::Template& piece, bool first,
                              const engine::Vector3& firstPosition,
                              const engine::Vector3& lastPosition, float minGap, float maxGap) {
    engine::Vector3 position = firstPosition;
    if (!first)
        position = {lastPosition.x + engine::Random::Range(minGap, maxGap), lastPosition.y,
                    lastPosition.z};
    engine::GameObject* copy = world.Instantiate(piece, position, engine::Math::Identity());
    return copy ? copy->transform().position() : lastPosition;
}

}  // namespace game
