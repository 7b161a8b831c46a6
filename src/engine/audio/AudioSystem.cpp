#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace engine {

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudioBackend>()) {}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<SilentAudioBackend>();
    for (AudioSource* source : voices_) backend_->Stop(*source);
    backend_ = std::move(backend);
    for (AudioSource* source : voices_) {
        backend_->Start(*source);
        if (source->isPaused()) backend_->Pause(*source);
    }
}

void AudioSystem::Track(AudioSource& source) {
    if (std::find(voices_.begin(), voices_.end(), &source) == voices_.end())
        voices_.push_back(&source);
    backend_->Start(source);
}

void AudioSystem::Forget(AudioSource& source) {
    auto found = std::find(voices_.begin(), voices_.end(), &source);
    if (found == voices_.end()) return;
    voices_.erase(found);
    backend_->Stop(source);
}

void AudioSystem::OnLateFrame() {
    float seconds = static_cast<float>(world_->timeState().unscaledDeltaTime);
    // Stopping takes sources off the list, so walk a copy.
    std::vector<AudioSource*> voices = voices_;
    for (AudioSource* source : voices) {
        if (!source->isActiveAndEnabled())
            source->Stop();
        else if (source->isPlaying())
            Advance(*source, seconds);
    }
}

void AudioSystem::Advance(AudioSource& source, float seconds) {
    float length = source.clip_->length();
    source.time_ += seconds;
    if (source.time_ < length) return;
    if (source.loop_ && length > 0.f)
        source.time_ = std::fmod(source.time_, length);
    else
        source.Stop();
}

void AudioSystem::OnComponentDestroyed(Component& component) {
    if (auto* source = dynamic_cast<AudioSource*>(&component)) Forget(*source);
}

}  // namespace engine
