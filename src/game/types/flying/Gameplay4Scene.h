// The "FLYING 1" race scenes, offline and online, and their templates: the food and the online
// bird.
#pragma once

namespace engine {
class World;
}

namespace game::content {

void RegisterGameplay4Templates();
void BuildGameplay4(engine::World& world);
void BuildGameplay4Multiplayer(engine::World& world);

}  // namespace game::content
