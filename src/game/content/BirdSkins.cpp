/*
 * Builds each skin list on its first request and returns the same list by reference from then on.
 */
#include "game/content/BirdSkins.h"

#include "game/content/art/BodySkins.h"
#include "game/content/art/FaceSkins.h"

namespace game::content {

const SkinList& BodySkinTextures() {
    static const SkinList skins = art::MakeBodySkins();
    return skins;
}

const SkinList& FaceSkinTextures() {
    static const SkinList skins = art::MakeFaceSkins();
    return skins;
}

}  // namespace game::content
