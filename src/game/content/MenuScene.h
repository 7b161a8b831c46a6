// The menu scene "Menu": the preview bird, the main screen and every panel of the menu.
#pragma once

namespace engine {
class World;
}

namespace game::content {

inline constexpr const char* kMenuSceneName = "Menu";

void BuildMenu(engine::World& world);

}  // namespace game::content
