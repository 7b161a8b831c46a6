#include "game/online/RefusedClaims.h"

#include "engine/app/Log.h"
#include "engine/core/World.h"

namespace game {

void RefusedClaims::Note(engine::World& world, int sender, const std::string& what,
                         const std::string& why) {
    auto& claims = world.Module<RefusedClaims>();
    if (!claims.logged_.insert({sender, what}).second) return;
    engine::Debug::LogWarning(what + " from player " + std::to_string(sender) + " refused: " + why);
}

}  // namespace game
