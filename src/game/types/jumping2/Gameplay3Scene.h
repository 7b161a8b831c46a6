// The offline "JUMPING 2" race scene and its climbing-course templates.
#pragma once

namespace engine {
class World;
}

namespace game::content {

void RegisterGameplay3Templates();
void BuildGameplay3(engine::World& world);

}  // namespace game::content
