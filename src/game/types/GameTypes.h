// The five game types the menu cycles through ("TypeGame" 0..4): the label the player sees, the
// scene each one races in, offline and online, and the race its scenes configure. A stored value
// outside 0..4 (a profile from another build) has no label and no scene, so the menu shows
// nothing for it and starts nothing. src/game/README.md maps each type to its classes.
#pragma once

#include <string>

#include "game/race/RaceSetup.h"

namespace game::GameTypes {

inline constexpr int kCount = 5;

bool IsValid(int type);
// "DASHING", "JUMPING 1", "JUMPING 2", "FLYING 1", "FLYING 2"; empty outside 0..4.
std::string Label(int type);
// "Gameplay1" ... "Gameplay5"; empty outside 0..4.
std::string OfflineScene(int type);
// "Gameplay1Multiplayer" ... "Gameplay5Multiplayer"; empty outside 0..4.
std::string OnlineScene(int type);
// How the race of `type` is measured, kept and sized.
RaceSetup Setup(GameType type);

}  // namespace game::GameTypes
