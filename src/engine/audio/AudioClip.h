// A sound made by code (the game synthesizes its music, clicks and dash sound): interleaved float
// samples in -1..1 at a sample rate, mono or stereo. Clips are immutable once made and shared.
//
// A long clip (a music track) can be made on demand: its length is known up front and its
// samples are rendered the first time someone needs them, or on a thread of its own once Prepare
// asks. A run that never plays it (headless, tests of the game's rules) never renders it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class AudioClip {
  public:
    using Render = std::function<std::vector<float>()>;

    // Null, with a logged error, unless the rate is positive, there are 1 or 2 channels and the
    // samples fill whole frames.
    static std::shared_ptr<const AudioClip> Create(std::string name, int sampleRate, int channels,
                                                   std::vector<float> samples);
    // A clip of `frames` frames whose samples `render` makes when first needed; what it makes
    // is cut or padded with silence to that length.
    static std::shared_ptr<const AudioClip> CreateOnDemand(std::string name, int sampleRate,
                                                           int channels, size_t frames,
                                                           Render render);
    ~AudioClip();

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Renders them first (waiting for a render under way) if they are not made yet.
    const std::vector<float>& samples() const;
    size_t frameCount() const { return frames_; }
    // Seconds.
    float length() const { return static_cast<float>(frameCount()) / sampleRate_; }

    // The samples are there and samples() will not wait.
    bool ready() const;
    // Starts rendering on a thread of its own, if not made or under way yet.
    void Prepare() const;

  private:
    AudioClip(std::string name, int sampleRate, int channels, size_t frames);
    void RenderNow() const;

    std::string name_;
    int sampleRate_;
    int channels_;
    size_t frames_;
    mutable std::mutex renderMutex_;  // held while rendering
    mutable Render render_;           // emptied once the samples are made
    mutable std::vector<float> samples_;
    mutable std::atomic<bool> ready_ = false;
    mutable std::mutex threadMutex_;
    mutable std::thread renderer_;
};

}  // namespace engine
