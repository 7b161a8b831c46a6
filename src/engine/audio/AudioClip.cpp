#include "engine/audio/AudioClip.h"

#include "engine/app/Log.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int sampleRate, int channels,
                                                   std::vector<float> samples) {
    if (sampleRate <= 0 || channels < 1 || channels > 2 || samples.size() % channels != 0) {
        EngineLog().error("Audio clip '{}': {} samples at {} Hz in {} channel(s) is not a sound",
                          name, samples.size(), sampleRate, channels);
        return nullptr;
    }
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), sampleRate, channels, std::move(samples)));
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      samples_(std::move(samples)) {}

}  // namespace engine
