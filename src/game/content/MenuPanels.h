// The menu's panels, each built hidden into the menu's canvas with its close control, and wired
// to the menu's handlers. Each builder sets the menu fields that point into its panel.
#pragma once

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace game {
class MenuManager;
class SettingQuality;
class MuteSound;
}  // namespace game

namespace game::content::menu {

struct MenuContext {
    engine::World& world;
    engine::GameObject* canvas;
    MenuManager& menu;
};

void BuildModePanel(MenuContext& context);
void BuildLevelPanel(MenuContext& context);
void BuildSettingPanel(MenuContext& context, SettingQuality& quality, MuteSound& mute);
void BuildMoreGamesPanel(MenuContext& context);
void BuildNamePanel(MenuContext& context);
void BuildRatePanel(MenuContext& context);
void BuildExitPanel(MenuContext& context);

}  // namespace game::content::menu
