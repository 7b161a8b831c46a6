// The user-interface side of the headless runner: what --state lists and what "click" presses.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class World;
}

namespace frontend {

nlohmann::json VisibleTexts(engine::World& world);  // name -> text of every active text
nlohmann::json ButtonStates(engine::World& world);  // name -> {interactable, visible}
nlohmann::json PanelStates(engine::World& world);   // name -> visible
// The name of the object the keyboard or gamepad focus is on; null while none is shown.
nlohmann::json FocusedObject(engine::World& world);
// Presses and releases the centre of the visible UI object `name`; false when there is none.
bool ClickObject(engine::World& world, const std::string& name);

}  // namespace frontend
