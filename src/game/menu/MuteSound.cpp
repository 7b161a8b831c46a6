/*
 * Keeps the stored mute flag and the sound manager in step: the first frame applies the flag to
 * both, and each handler stores the new choice before telling the manager, so it is kept even when
 * no manager exists.
 */
#include "game/menu/MuteSound.h"

#include "engine/core/GameObject.h"
#include "game/menu/SoundManager.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"

namespace game {

void MuteSound::Start() {
    SoundManager* sound = SoundManager::Instance.Get();
    bool muted = PlayerProfile::IsFlagSet(ProfileKeys::MuteSound);
    if (sliderOn) sliderOn->SetActive(!muted);
    if (sliderOff) sliderOff->SetActive(muted);
    if (!sound) return;
    if (muted)
        sound->Mute();
    else
        sound->Normal();
}

// Takes its name from the look shown while sound is on, so this handler mutes and SliderOff
// unmutes.
void MuteSound::SliderOn() {
    PlayerProfile::SetFlag(ProfileKeys::MuteSound, true);
    if (SoundManager* sound = SoundManager::Instance.Get()) {
        sound->Mute();
        sound->PlayClickRight();
    }
}

void MuteSound::SliderOff() {
    PlayerProfile::SetFlag(ProfileKeys::MuteSound, false);
    if (SoundManager* sound = SoundManager::Instance.Get()) {
        sound->Normal();
        sound->PlayClickRight();
    }
}

}  // namespace game
