// The "DASHING" race scenes, offline and online, and their templates: the course pieces, the goal
// and the online bird.
#pragma once

namespace engine {
class World;
}

namespace game::content {

void RegisterGameplay1Templates();
void BuildGameplay1(engine::World& world);
void BuildGameplay1Multiplayer(engine::World& world);

}  // namespace game::content
