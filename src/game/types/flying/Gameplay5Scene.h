// The "FLYING 2" race scenes, offline and online, and their templates: the shaft and the online
// bird.
#pragma once

namespace engine {
class World;
}

namespace game::content {

void RegisterGameplay5Templates();
void BuildGameplay5(engine::World& world);
void BuildGameplay5Multiplayer(engine::World& world);

}  // namespace game::content
