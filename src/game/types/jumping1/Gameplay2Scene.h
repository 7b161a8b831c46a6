// The "JUMPING 1" race scenes, offline and online, and their templates: the platforms, the goal and
// the online bird.
#pragma once

namespace engine {
class World;
}

namespace game::content {

void RegisterGameplay2Templates();
void BuildGameplay2(engine::World& world);
void BuildGameplay2Multiplayer(engine::World& world);

}  // namespace game::content
