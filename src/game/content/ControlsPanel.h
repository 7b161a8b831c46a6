// The CONTROLS panel over the settings panel, and the button on the settings card that opens it.
#pragma once

#include "game/content/MenuPanels.h"
#include "game/content/SceneKit.h"

namespace game::content::menu {

// `settingsCard` is the settings panel's card; the panel goes over everything built so far.
void BuildControlsPanel(MenuContext& context, engine::GameObject* settingsCard);

}  // namespace game::content::menu
