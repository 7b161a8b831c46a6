// The bird's skins and the two materials the player's bird wears in every scene. The materials
// are made once for the whole run, so the skin the menu's preview sets is the one the races show
// (the menu's skin code changes the materials' main textures, not a copy). They start out with
// the profile's selected skins, for a run that begins straight in a race.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace game::content {

using SkinList = std::vector<std::shared_ptr<const engine::Texture>>;

const SkinList& BodySkinTextures();
const SkinList& FaceSkinTextures();
std::shared_ptr<engine::Material> SharedBirdBodyMaterial();
std::shared_ptr<engine::Material> SharedBirdFaceMaterial();

}  // namespace game::content
