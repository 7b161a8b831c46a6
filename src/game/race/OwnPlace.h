// When a player may leave a running online race and keep its place. Leaving before the race's
// end counts as quitting (the 15 points of the quit penalty), except for a player whose own bird
// is out and whose place nothing later in the race can move: that player's result is booked as
// the results would book it, and leaving costs nothing more.
//
// Only a "FLYING 1" bird that fell has such a place before the end: the place is taken at its
// death, behind every bird still up, and neither later falls nor players leaving change it. In
// the races ranked by distance a bird that is out can still be passed by one behind it, and a
// bird at the goal ends the race for everyone at once, so its way out is the result panel.
#pragma once

#include "game/birds/Bird.h"
#include "game/race/RaceManager.h"
#include "game/race/RaceSetup.h"

namespace game {

// Whether, in the race state `statusGame`, the local bird's place is fixed: the race still runs
// (`Start` or `Playing`), the bird is out (`statusPlayer`), and its place (`positionGoal`) was
// recorded when it `fell`.
bool OwnPlaceIsFixed(GameType type, RaceManager::StatusGame statusGame,
                     Bird::StatusPlayer statusPlayer, bool fell, int positionGoal);

}  // namespace game
