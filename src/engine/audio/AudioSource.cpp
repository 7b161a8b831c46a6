/*
 * Holds the playback state of one source and passes changes on to the world's audio system. Play
 * puts the source on that system's list and leaves the backend start to the next audio step; Stop
 * takes it off. Setting changes and pauses go straight to the backend, but only while the system
 * reports the source as heard.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/app/Log.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace engine {

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    // The clip already set is left alone, so playback is not cut.
    if (clip == clip_) return;
    // Stopping comes first, so the backend's Stop still sees the old clip.
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    NotifyChanged();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    NotifyChanged();
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    NotifyChanged();
}

void AudioSource::NotifyChanged() {
    if (!playing_) return;
    if (AudioSystem* system = world().FindModule<AudioSystem>(); system && system->Heard(*this))
        system->backend().Changed(*this);
}

void AudioSource::Play() {
    if (!clip_) {
        EngineLog().warn("AudioSource on '{}': Play without a clip", gameObject().name());
        return;
    }
    if (!isActiveAndEnabled()) {
        EngineLog().warn("AudioSource on '{}': can't play while hidden or disabled",
                         gameObject().name());
        return;
    }
    playing_ = true;
    paused_ = false;
    time_ = 0.f;
    world().Module<AudioSystem>().Track(*this);
}

void AudioSource::Stop() {
    time_ = 0.f;
    if (!playing_) return;
    playing_ = false;
    paused_ = false;
    if (AudioSystem* system = world().FindModule<AudioSystem>()) system->Forget(*this);
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    // A pause made before the audio step is not sent here; the step starts the voice and then
    // pauses it.
    if (AudioSystem* system = world().FindModule<AudioSystem>(); system && system->Heard(*this))
        system->backend().Pause(*this);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (AudioSystem* system = world().FindModule<AudioSystem>(); system && system->Heard(*this))
        system->backend().Resume(*this);
}

void AudioSource::Awake() {
    // Checking the clip here keeps an empty source from logging Play's warning.
    if (playOnAwake_ && clip_) Play();
}

}  // namespace engine
