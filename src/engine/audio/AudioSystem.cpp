/*
 * Keeps one voice for each playing or paused source and steps the voices once a frame. Sources
 * enter through Track and leave through Forget. OnLateFrame first stops or advances the running
 * voices, then starts the pending ones in the backend.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace engine {

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudioBackend>()) {}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<SilentAudioBackend>();
    // The outgoing backend is silenced before it is replaced. Voices not yet heard wait for their
    // normal start in OnLateFrame.
    for (const Voice& voice : voices_)
        if (voice.heard) backend_->Stop(*voice.source);
    backend_ = std::move(backend);
    for (const Voice& voice : voices_) {
        if (!voice.heard) continue;
        backend_->Start(*voice.source);
        if (voice.source->isPaused()) backend_->Pause(*voice.source);
    }
}

void AudioSystem::Track(AudioSource& source) {
    for (Voice& voice : voices_) {
        if (voice.source == &source) {
            // The heard flag stays as it was, so a Forget before the next step still stops the
            // earlier playback.
            voice.startPending = true;
            return;
        }
    }
    voices_.push_back({&source, true, false});
}

void AudioSystem::Forget(AudioSource& source) {
    auto found = std::find_if(voices_.begin(), voices_.end(),
                              [&](const Voice& v) { return v.source == &source; });
    if (found == voices_.end()) return;
    // Read before the erase, which invalidates the iterator.
    bool heard = found->heard;
    voices_.erase(found);
    if (heard) backend_->Stop(source);
}

AudioSystem::Voice* AudioSystem::Heard(const AudioSource& source) {
    for (Voice& voice : voices_)
        if (voice.source == &source) return voice.heard && !voice.startPending ? &voice : nullptr;
    return nullptr;
}

void AudioSystem::OnLateFrame() {
    float seconds = static_cast<float>(world_->timeState().unscaledDeltaTime);
    // Stopping takes voices off the list, so walk a copy.
    std::vector<Voice> voices = voices_;
    for (const Voice& voice : voices) {
        AudioSource& source = *voice.source;
        if (!source.isActiveAndEnabled())
            source.Stop();
        else if (!voice.startPending && source.isPlaying())
            Advance(source, seconds);
    }
    // Starting after the advance keeps this frame's delta out of a new voice's time.
    for (Voice& voice : voices_) {
        if (!voice.startPending) continue;
        voice.startPending = false;
        voice.heard = true;
        backend_->Start(*voice.source);
        if (voice.source->isPaused()) backend_->Pause(*voice.source);
    }
}

void AudioSystem::Advance(AudioSource& source, float seconds) {
    // The clip is set for a tracked source: Play refuses without one and SetClip stops first.
    float length = source.clip_->length();
    source.time_ += seconds;
    if (source.time_ < length) return;
    // With a 2 s clip, 1.9 s plus 0.25 s wraps to 0.15 s. A looping clip of zero length stops
    // instead, as fmod by zero gives NaN.
    if (source.loop_ && length > 0.f)
        source.time_ = std::fmod(source.time_, length);
    else
        source.Stop();
}

void AudioSystem::OnComponentDestroyed(Component& component) {
    // Drops the voice so that the list keeps no pointer to a destroyed source.
    if (auto* source = dynamic_cast<AudioSource*>(&component)) Forget(*source);
}

}  // namespace engine
