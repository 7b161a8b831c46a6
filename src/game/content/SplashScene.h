// The splash scene, first in the build: the run-long objects, a background and the logo, and the
// animation that hands over to "Menu".
#pragma once

namespace engine {
class World;
}

namespace game::content {

inline constexpr const char* kSplashSceneName = "Splash";

void BuildSplash(engine::World& world);

}  // namespace game::content
