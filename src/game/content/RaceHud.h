// The UI of a race scene of every game type: the Endless HUD (measure and
// best), the Level HUD (level number and progress bar), the pause panel, the two offline result
// panels with their restart, menu, next-level and five-times-coins buttons (the pause panel also
// has its form for a lost connection, ConnectionLostPanel), the controls overlay
// of a first race and the fade layer. Objects carry the race manager's field names, so tests and
// the headless state find them; LinkHud hands them to the race manager.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/race/RaceManager.h"

namespace engine {
class Button;
class World;
}  // namespace engine

namespace game::content {

struct RaceHudLook {
    std::string measureLabel;   // what the Endless result calls the measure: "DISTANCE", "TIME"
    std::string zeroMeasure;    // the measure before the race: "0M", "00:00"
    std::string progressLabel;  // what the Level bar fills towards: "GOAL", "FOOD"
    std::vector<std::string> tutorialLines;  // the controls, most important first
};

// What the buttons do; bound to the scene's race manager.
struct RaceHudActions {
    std::function<void()> resume, restart, exit, watchAds;
};

struct RaceHud {
    engine::GameObject* canvas = nullptr;
    engine::GameObject* endlessPanel = nullptr;
    engine::GameObject* levelPanel = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* distanceText = nullptr;
    engine::Text* bestText = nullptr;
    engine::Image* progressBar = nullptr;
    engine::GameObject* pauseGamePanel = nullptr;
    engine::GameObject* endGamePanel = nullptr;
    engine::GameObject* endGameLevelModePanel = nullptr;
    engine::Text* distanceEndGameText = nullptr;
    engine::Text* bestEndGameText = nullptr;
    engine::Text* coinEndGameText = nullptr;
    engine::Text* statusGameLevelModeText = nullptr;
    engine::Text* coinEndGameLevelModeText = nullptr;
    engine::GameObject* nextLevelButtonGO = nullptr;
    engine::Image* bgTranstation = nullptr;
    engine::GameObject* tutorialPause = nullptr;  // the tutorial's line on the pause key
};

RaceHud BuildRaceHud(engine::World& world, const RaceHudLook& look, const RaceHudActions& actions);

// A result panel's coins x5 button takes presses a moment after its panel shows, and goes once
// it has paid.
void CoinsTimesFive(engine::Button* button);

// Online, restarting looks for a new room.
inline RaceHudActions ActionsOf(RaceManager& race) {
    RaceManager* r = &race;
    std::function<void()> restart = [r] { r->RestartGame(); };
    if (race.IsOnline()) restart = [r] { r->RestartGameOnlineMode(); };
    return {[r] { r->ResumeGame(); }, restart, [r] { r->ExitGame(); },
            [r] { r->WatchAdsX5Coin(); }};
}

inline void LinkHud(RaceManager& race, const RaceHud& hud) {
    race.endlessPanel = hud.endlessPanel;
    race.levelPanel = hud.levelPanel;
    race.levelText = hud.levelText;
    race.distanceText = hud.distanceText;
    race.bestText = hud.bestText;
    race.progressBar = hud.progressBar;
    race.pauseGamePanel = hud.pauseGamePanel;
    race.endGamePanel = hud.endGamePanel;
    race.endGameLevelModePanel = hud.endGameLevelModePanel;
    race.distanceEndGameText = hud.distanceEndGameText;
    race.bestEndGameText = hud.bestEndGameText;
    race.coinEndGameText = hud.coinEndGameText;
    race.statusGameLevelModeText = hud.statusGameLevelModeText;
    race.coinEndGameLevelModeText = hud.coinEndGameLevelModeText;
    race.nextLevelButtonGO = hud.nextLevelButtonGO;
    race.bgTranstation = hud.bgTranstation;
}

}  // namespace game::content
