// Pictures for the user interface, white so an Image's colour tints them: rounded panels and
// buttons, round badges and a coin. Corners are painted for one size; a panel stretched far past
// it still reads as rounded, only softer.
#pragma once

#include <memory>

#include "engine/render/Texture.h"

namespace game::art {

// `radius` in pixels of the picture; a darker rim `border` pixels wide when above 0.
std::shared_ptr<engine::Texture> MakeRoundedRect(int width, int height, int radius, int border = 0);
std::shared_ptr<engine::Texture> MakeCircle(int size);
// A gold coin with a rim and a shine.
std::shared_ptr<engine::Texture> MakeCoinIcon(int size = 64);
// The game's icon (the window's, the taskbar's): a yellow bird's head on a sky-blue disc.
std::shared_ptr<engine::Texture> MakeAppIcon(int size = 64);

}  // namespace game::art
