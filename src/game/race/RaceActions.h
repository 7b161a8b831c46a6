// What both race managers do the same way: the small UI steps (click sound, show a panel, set a
// text), the pause / exit / restart / x5 button handlers, and the names of the race states.
#pragma once

#include <string>

#include "engine/core/Ref.h"

namespace engine {
class Behaviour;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class AdManager;

// The name of the active scene.
const std::string& ActiveScene();
// The run's ad manager, or null when the scene has none.
AdManager* Ads();
// The positive UI click, when there is a sound manager.
void ClickRight();
void Show(const engine::Ref<engine::GameObject>& object, bool visible);
void SetText(const engine::Ref<engine::Text>& text, const std::string& value);

// Button handlers; `manager` runs the time-scale restore.
void ResumeRace(engine::Behaviour& manager, const engine::Ref<engine::GameObject>& pauseGamePanel);
void ExitRace(engine::Behaviour& manager);
// Loads the active scene again when it is an offline race scene ("Gameplay1".."Gameplay5"), or
// with `online` an online one ("Gameplay1Multiplayer".."Gameplay5Multiplayer").
void ReloadRaceScene(bool online);
void WatchCoinsTimesFive();

// The player's rating after an online race: the change for `place` in a room of the stored size
// is added and kept as the last result, and `eloText` shows both.
void BookRating(const engine::Ref<engine::Text>& eloText, int place);
// Leaving an online race that has started costs 15 rating points.
void PenalizeLeavingARace();
// One more finished race towards the rating prompt in the menu.
void CountFinishedRace();

// Both managers nest their own StatusGame with the same values.
template <class StatusGame>
const char* StatusGameName(StatusGame status) {
    switch (status) {
        case StatusGame::Nothing:
            return "Nothing";
        case StatusGame::SearchingForPlayer:
            return "SearchingForPlayer";
        case StatusGame::Start:
            return "Start";
        case StatusGame::Playing:
            return "Playing";
        case StatusGame::End:
            return "End";
    }
    return "?";
}

}  // namespace game
