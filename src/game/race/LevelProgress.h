// Winning a level unlocks the next one of the current game type and makes it the current one:
// "LevelMode" T (L + 1) = "OK" and "CurrentLevel" T = L + 1, with T = "TypeGame" and L the
// current level. The goal contact of every bird and the food target of a "FLYING 1" level both
// book a win this way.
#pragma once

namespace game {

void UnlockNextLevel();

}  // namespace game
