// A sound made by code (the game synthesizes its music, clicks and dash sound): interleaved float
// samples in -1..1 at a sample rate, mono or stereo. Clips are immutable once made and shared.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    // Null, with a logged error, unless the rate is positive, there are 1 or 2 channels and the
    // samples fill whole frames.
    static std::shared_ptr<const AudioClip> Create(std::string name, int sampleRate, int channels,
                                                   std::vector<float> samples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    const std::vector<float>& samples() const { return samples_; }
    size_t frameCount() const { return samples_.size() / channels_; }
    // Seconds.
    float length() const { return static_cast<float>(frameCount()) / sampleRate_; }

  private:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<float> samples_;
};

}  // namespace engine
