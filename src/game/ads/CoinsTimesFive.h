// The coins x5 reward of a rewarded ad watched from a race's result panel: each local bird of the
// live race manager gets five times the coins of its race. The race already credited them once, so
// the profile gains four times more, and the result panel shows the new count.
//
// A race's coins are multiplied once: watching another ad from the same panel pays nothing more
// (it would otherwise pay 25, 125, ... times the race).
#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace game {

class Bird;

// `paid` remembers the birds paid so far; birds of races gone drop out of it. Outside a race
// (no race manager) nothing changes.
void PayCoinsTimesFive(std::vector<engine::Ref<Bird>>& paid);

}  // namespace game
