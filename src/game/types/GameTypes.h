// The five game types the menu cycles through ("TypeGame" 0..4): the label the player sees and
// the scene each one races in, offline and online. A stored value outside 0..4 (a profile from
// another build) has no label and no scene, so the menu shows nothing for it and starts nothing.
#pragma once

#include <string>

namespace game::GameTypes {

inline constexpr int kCount = 5;

bool IsValid(int type);
// "DASHING", "JUMPING 1", "JUMPING 2", "FLYING 1", "FLYING 2"; empty outside 0..4.
std::string Label(int type);
// "Gameplay1" ... "Gameplay5"; empty outside 0..4.
std::string OfflineScene(int type);
// "Gameplay1Multiplayer" ... "Gameplay5Multiplayer"; empty outside 0..4.
std::string OnlineScene(int type);

}  // namespace game::GameTypes
