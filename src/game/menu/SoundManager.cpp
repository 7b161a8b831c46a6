/*
 * Keeps one sound manager alive across scenes and plays three kinds of sound through it.
 * Background music is a set of child audio sources of which the one chosen in the player profile
 * plays, so the choice outlives the scene. Clicks share the manager's own audio source, while dash
 * and jump sounds are short-lived copies with sources of their own. Awake must find the track list
 * before it starts the music; Start fetches the click source.
 */
#include "game/menu/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"

namespace game {

void SoundManager::Awake() {
    // The search counts this component too, so the first manager sees 1 and a later one sees 2 and
    // removes itself.
    if (world().FindObjectsOfType<SoundManager>(true).size() > 1) {
        // The copy that came with the first scene plays on; this one goes before touching music.
        world().DestroyImmediate(&gameObject());
        // The object is already destroyed here, so nothing below may touch it, and Instance keeps
        // pointing at the older manager.
        return;
    }
    Instance = this;
    world().DontDestroyOnLoad(&gameObject());
    // Must come before PlayBackgroundMusic, which returns at once while the list is null.
    listBackgroundMusic = transform().GetChild(0);
    PlayBackgroundMusic();
}

void SoundManager::Start() {
    audioSource = GetComponent<engine::AudioSource>();
}

int SoundManager::TrackCount() const {
    return listBackgroundMusic ? listBackgroundMusic->childCount() : 0;
}

void SoundManager::PlayBackgroundMusic() {
    if (!listBackgroundMusic) return;
    int id = PlayerProfile::GetInt(ProfileKeys::IDBackgroundMusic);
    for (int i = 0; i < TrackCount(); ++i) {
        auto* track =
            listBackgroundMusic->GetChild(i)->gameObject().GetComponent<engine::AudioSource>();
        if (!track) continue;
        if (i == id) {
            // A track that is already playing is left alone, so calling this again does not
            // restart the music from its beginning.
            if (!track->isPlaying()) track->Play();
        } else {
            track->Stop();
        }
    }
}

void SoundManager::SetVolumnBackgroundMusic(float value) {
    if (!listBackgroundMusic) return;
    for (int i = 0; i < TrackCount(); ++i)
        if (auto* track =
                listBackgroundMusic->GetChild(i)->gameObject().GetComponent<engine::AudioSource>())
            track->SetVolume(value);
}

void SoundManager::ButtonNextBackgroundMusic() {
    if (!listBackgroundMusic) return;
    int next = PlayerProfile::GetInt(ProfileKeys::IDBackgroundMusic) + 1;
    // Wraps past the end: with 4 tracks, going on from index 3 gives 4, which is above 3 and
    // becomes 0.
    if (next > TrackCount() - 1) next = 0;
    PlayerProfile::SetInt(ProfileKeys::IDBackgroundMusic, next);
    PlayBackgroundMusic();
}

void SoundManager::ButtonPreviousBackgroundMusic() {
    if (!listBackgroundMusic) return;
    int previous = PlayerProfile::GetInt(ProfileKeys::IDBackgroundMusic) - 1;
    if (previous < 0) previous = TrackCount() - 1;
    PlayerProfile::SetInt(ProfileKeys::IDBackgroundMusic, previous);
    PlayBackgroundMusic();
}

// The clicks share one source, so a new click replaces the clip of the one before.
void SoundManager::PlayClick(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (!audioSource || !clip) return;
    audioSource->SetClip(clip);
    audioSource->Play();
}

void SoundManager::PlayClickRight() {
    PlayClick(clickRight);
}
void SoundManager::PlayClickWrong() {
    PlayClick(clickWrong);
}

void SoundManager::PlayOneShot(const engine::Template* sound) {
    if (!sound) return;
    engine::GameObject* copy =
        world().Instantiate(*sound, engine::Vector3(0.f), engine::Math::Identity());
    if (!copy) return;
    // A copy has its own source, which muting the manager's source does not reach, so the mute
    // state is carried over when the copy is made.
    if (audioSource && audioSource->mute())
        if (auto* source = copy->GetComponent<engine::AudioSource>()) source->SetMute(true);
    world().Destroy(copy, kOneShotLifetime);
}

void SoundManager::PlaySoundDash() {
    PlayOneShot(soundDash);
}
void SoundManager::PlaySoundJump() {
    PlayOneShot(soundJump);
}

void SoundManager::Mute() {
    if (audioSource) audioSource->SetMute(true);
}
void SoundManager::Normal() {
    if (audioSource) audioSource->SetMute(false);
}

}  // namespace game
