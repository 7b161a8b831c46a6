// The offline "FLYING 2" race scene and its shaft templates.
#pragma once

namespace engine {
class World;
}

namespace game::content {

void RegisterGameplay5Templates();
void BuildGameplay5(engine::World& world);

}  // namespace game::content
