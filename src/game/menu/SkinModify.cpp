/*
 * Treats the two skin indices in the profile as the state and the materials as a view of it. Start
 * repairs the indices, finds the Swipe on the same object and paints the bird; Update then turns
 * the swipe flags into index changes and repaints. Without a Swipe, Update does nothing, but
 * ChangeFace still works because it needs no swipe input.
 */
#include "game/menu/SkinModify.h"

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "game/menu/SoundManager.h"
#include "game/online/RoomNetworkManager.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/Swipe.h"

namespace game {

namespace {

// A stored index outside the list (a profile from a build with more skins) falls back to skin 0,
// the one every player owns, instead of showing nothing.
int ValidIndex(const char* key, int count) {
    int index = PlayerProfile::GetInt(key);
    // With an empty list there is no valid index to fall back to, so the stored value is returned
    // untouched.
    if (count > 0 && (index < 0 || index >= count)) {
        engine::Debug::LogWarning(std::string("Skin: stored ") + key + " " + std::to_string(index) +
                                  " is outside 0.." + std::to_string(count - 1) + "; using 0");
        PlayerProfile::SetInt(key, 0);
        return 0;
    }
    return index;
}

}  // namespace

void SkinModify::Start() {
    // In an online race each bird is coloured by its slot's announcement, and a swipe is a move.
    if (RoomNetworkManager::Instance) return;
    swipe = GetComponent<Swipe>();
    // Called for the repair it makes in the profile, not for the result, so it has to come before
    // ApplyTextures, which reads the profile again.
    ValidIndex(ProfileKeys::IDSkinBody, static_cast<int>(mainTextureBody.size()));
    ValidIndex(ProfileKeys::IDSkinFace, static_cast<int>(mainTextureFace.size()));
    ApplyTextures();
}

void SkinModify::ApplyTextures() {
    int body = PlayerProfile::GetInt(ProfileKeys::IDSkinBody);
    int face = PlayerProfile::GetInt(ProfileKeys::IDSkinFace);
    // The range is checked here as well because an empty list passes ValidIndex unrepaired. A
    // material whose index does not fit keeps its current texture.
    if (materialBody && body >= 0 && body < static_cast<int>(mainTextureBody.size()))
        materialBody->SetMainTexture(mainTextureBody[body]);
    if (materialFace && face >= 0 && face < static_cast<int>(mainTextureFace.size()))
        materialFace->SetMainTexture(mainTextureFace[face]);
}

bool SkinModify::Covered() const {
    for (const auto& panel : coveringPanels)
        if (panel && panel->activeInHierarchy()) return true;
    return false;
}

void SkinModify::Update() {
    if (RoomNetworkManager::Instance) return;
    Swipe* input = swipe.Get();
    if (!input) return;
    // The flags are cleared, not just ignored, or a swipe made over a panel would change the skin
    // once the panel closes.
    if (Covered()) {
        input->isEventHandleLeft = false;
        input->isEventHandleRight = false;
        return;
    }
    int count = static_cast<int>(mainTextureBody.size());
    // Steps wrap at both ends: with five skins, left from 0 gives 4 and right from 4 gives 0.
    // Clearing the flag afterwards makes one swipe count as one step.
    if (input->isEventHandleLeft) {
        int skin = PlayerProfile::GetInt(ProfileKeys::IDSkinBody) - 1;
        if (skin < 0) skin = count - 1;
        PlayerProfile::SetInt(ProfileKeys::IDSkinBody, skin);
        ApplyTextures();
        input->isEventHandleLeft = false;
    }
    if (input->isEventHandleRight) {
        int skin = PlayerProfile::GetInt(ProfileKeys::IDSkinBody) + 1;
        if (skin >= count) skin = 0;
        PlayerProfile::SetInt(ProfileKeys::IDSkinBody, skin);
        ApplyTextures();
        input->isEventHandleRight = false;
    }
}

void SkinModify::ChangeFace() {
    int face = PlayerProfile::GetInt(ProfileKeys::IDSkinFace) + 1;
    if (face >= static_cast<int>(mainTextureFace.size())) face = 0;
    PlayerProfile::SetInt(ProfileKeys::IDSkinFace, face);
    // With no face textures the index has become 0, which is not below the size of 0, so the list
    // is not read.
    if (materialFace && face < static_cast<int>(mainTextureFace.size()))
        materialFace->SetMainTexture(mainTextureFace[face]);
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClickRight();
}

}  // namespace game
