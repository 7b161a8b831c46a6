// The bird's body and face skins, painted once for the whole run and shared by every scene that
// shows the player's bird (painting them takes a moment, and they never change).
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace game::content {

using SkinList = std::vector<std::shared_ptr<const engine::Texture>>;

const SkinList& BodySkinTextures();
const SkinList& FaceSkinTextures();

}  // namespace game::content
