// The bird's body skins: pictures wrapped once round the body (u round the middle, the seam at
// the back under the tail; v from the belly up), each a bright base colour with its own pattern
// and a lighter belly, so two birds side by side tell apart at phone size.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace game::art {

constexpr int kBodySkinWidth = 256;
constexpr int kBodySkinHeight = 128;

// Sunny, Cherry, Ocean, Lime, Grape, Tiger, Snow, Night, Rainbow, Candy, in that order (the
// texture names carry them). Skin 0 is the one every player owns from the start.
std::vector<std::shared_ptr<const engine::Texture>> MakeBodySkins();

}  // namespace game::art
