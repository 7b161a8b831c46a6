// The numbers a race shows and books: HUD texts, coins, the rating table, place texts.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace game {

// trunc(metres) followed by "M": 37.8 -> "37M".
std::string FormatDistance(float metres);
// mm:ss of the truncated seconds, each part at least two digits: 65 -> "01:05", 6000 -> "100:00".
std::string FormatTime(float seconds);

// 5 x max(1, trunc(measure / divisor)).
int CoinAward(float measure, float divisor);

// Rating change for a finishing place (from 1) in a room of `sizeRoom`; 0 outside the table.
int RatingChange(int sizeRoom, int place);
// "1ST", "2ND", "3RD", "4TH", ... "11TH", "21ST"; empty for a place of 0 or less.
std::string PlaceText(int place);
// "1010[+10]", "994[-6]".
std::string EloText(int elo, int change);

// Size of a progress bar's rectangle for a fraction: (770 x clamp(fraction, 0, 1), 40).
engine::Vector3 ProgressBarSize(float fraction);

// The animated dots of the searching line: " ." repeated floor((t x 3) mod 4) times.
std::string ConnectingDots(float secondsSinceSceneLoad);

}  // namespace game
