// The offline "FLYING 1" race scene and its food templates.
#pragma once

namespace engine {
class World;
}

namespace game::content {

void RegisterGameplay4Templates();
void BuildGameplay4(engine::World& world);

}  // namespace game::content
