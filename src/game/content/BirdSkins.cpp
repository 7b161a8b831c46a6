#include "game/content/BirdSkins.h"

#include "game/content/art/BirdModel.h"
#include "game/content/art/BodySkins.h"
#include "game/content/art/FaceSkins.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"

namespace game::content {

namespace {

std::shared_ptr<const engine::Texture> Selected(const SkinList& skins, const char* key) {
    int index = PlayerProfile::GetInt(key);
    if (index < 0 || index >= static_cast<int>(skins.size())) index = 0;
    return skins.empty() ? nullptr : skins[index];
}

}  // namespace

const SkinList& BodySkinTextures() {
    static const SkinList skins = art::MakeBodySkins();
    return skins;
}

const SkinList& FaceSkinTextures() {
    static const SkinList skins = art::MakeFaceSkins();
    return skins;
}

std::shared_ptr<engine::Material> SharedBirdBodyMaterial() {
    static const auto material =
        art::MakeBodyMaterial(Selected(BodySkinTextures(), ProfileKeys::IDSkinBody));
    return material;
}

std::shared_ptr<engine::Material> SharedBirdFaceMaterial() {
    static const auto material =
        art::MakeFaceMaterial(Selected(FaceSkinTextures(), ProfileKeys::IDSkinFace));
    return material;
}

}  // namespace game::content
