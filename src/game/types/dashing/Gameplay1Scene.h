// The offline "DASHING" race scene and its course-piece templates.
#pragma once

namespace engine {
class World;
}

namespace game::content {

void RegisterGameplay1Templates();
void BuildGameplay1(engine::World& world);

}  // namespace game::content
