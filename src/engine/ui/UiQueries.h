// What the headless runner and the tests ask of the UI: click a widget by its object name, and
// list the texts, buttons and panels of the running scenes.
#pragma once

#include <string>
#include <vector>

namespace engine {

class World;
class Text;
class Button;

// Presses and releases the pointer at the centre of the first visible (active in hierarchy)
// UI object of a screen-space canvas named `name`, through the input a player's finger goes
// through, so whatever lies on top there gets the press, and the game sees it too. The press is
// sampled on the next frame and the release (which the input holds back a frame so no press is
// lost) on the one after: the click's actions run at the start of the second frame from now.
// False, with a logged warning, when no such object is visible.
bool ClickByName(World& world, const std::string& name);

// Texts active in the hierarchy and enabled, in creation order.
std::vector<const Text*> ActiveTexts(World& world);
// Every button, shown or not, in creation order.
std::vector<const Button*> AllButtons(World& world);

// A panel is a UI object whose name contains "Panel" or "panel".
struct PanelState {
    std::string name;
    bool visible;  // active in the hierarchy
};
std::vector<PanelState> Panels(World& world);

}  // namespace engine
