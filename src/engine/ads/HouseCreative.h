// What the house network shows: promotions for the studio's other games. Each fill takes the next
// one in turn (no random draw, so runs repeat exactly and the game's own generator is untouched).
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine::ads {

struct HouseCreative {
    std::string title;
    std::string tagline;
    std::string callToAction;
    Vector4 background;  // linear RGBA
};

// The creative for the `index`-th fill (any index; the list repeats).
const HouseCreative& HouseCreativeAt(int index);

}  // namespace engine::ads
