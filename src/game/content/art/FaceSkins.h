// The bird's face skins: eyes, brows and cheeks on a transparent picture that wraps a thin shell
// over the head, so the body skin shows through everywhere else and any face suits any body.
// The face looks out at u = 0.5 (the front of the head), with the eyes a little to either side so
// both the side view of the races and the menu's front view see them.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace game::art {

constexpr int kFaceSkinWidth = 256;
constexpr int kFaceSkinHeight = 128;

// Happy, Fierce, Sleepy, Surprised, Cool, Wink, in that order (the texture names carry them).
std::vector<std::shared_ptr<const engine::Texture>> MakeFaceSkins();

}  // namespace game::art
