// What both race managers do the same way: the small UI steps (click sound, show a panel, set a
// text), the pause / exit / restart / x5 button handlers and the bookings of an online race.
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
// Loads the active scene again: a race starts afresh.
void ReloadActiveScene();
void WatchCoinsTimesFive();
// Matchmaking puts nobody more into the room once its race starts (nothing when not in a room).
void CloseRoom();
// Leaves the room and the room server, if this peer is connected.
void LeaveRoomService();
// The peer is still in its room: it has not lost its server nor been sent away.
bool StillInRoom();
// Opens the pause panel in its form for a lost connection, saying `reason`.
void ShowConnectionLost(const engine::Ref<engine::GameObject>& pauseGamePanel,
                        const std::string& reason);

// The player's rating after an online race: the change for `place` in a room of the stored size
// is added and kept as the last result, and `eloText` shows both.
void BookRating(const engine::Ref<engine::Text>& eloText, int place);
// Leaving an online race that has started costs 15 rating points.
void PenalizeLeavingARace();
// One more finished race towards the rating prompt in the menu.
void CountFinishedRace();

}  // namespace game
