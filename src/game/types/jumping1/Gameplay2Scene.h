// The offline "JUMPING 1" race scene and its platform templates.
#pragma once

namespace engine {
class World;
}

namespace game::content {

void RegisterGameplay2Templates();
void BuildGameplay2(engine::World& world);

}  // namespace game::content
