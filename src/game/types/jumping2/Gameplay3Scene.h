// The "JUMPING 2" race scenes, offline and online, and their templates: the climbing course and
// the online bird.
#pragma once

namespace engine {
class World;
}

namespace game::content {

void RegisterGameplay3Templates();
void BuildGameplay3(engine::World& world);
void BuildGameplay3Multiplayer(engine::World& world);

}  // namespace game::content
