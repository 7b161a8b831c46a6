/*
 * Builds clips that either hold their samples from the start or carry a function that renders them
 * once. Both samples() and the thread started by Prepare go through RenderNow, where a mutex and
 * the ready_ flag let a single render publish its result. After that the samples do not change and
 * are read without a lock.
 */
#include "engine/audio/AudioClip.h"

#include "engine/app/Log.h"

namespace engine {

namespace {
bool IsSound(const std::string& name, int sampleRate, int channels, size_t samples) {
    // The channel test comes before the modulo, so zero channels never becomes a divisor.
    if (sampleRate > 0 && channels >= 1 && channels <= 2 && samples % channels == 0) return true;
    EngineLog().error("Audio clip '{}': {} samples at {} Hz in {} channel(s) is not a sound", name,
                      samples, sampleRate, channels);
    return false;
}
}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int sampleRate, int channels,
                                                   std::vector<float> samples) {
    if (!IsSound(name, sampleRate, channels, samples.size())) return nullptr;
    size_t frames = samples.size() / channels;
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), sampleRate, channels, frames));
    clip->samples_ = std::move(samples);
    // Marks the clip as made, so RenderNow returns early and never calls its empty render_.
    clip->ready_.store(true);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::CreateOnDemand(std::string name, int sampleRate,
                                                           int channels, size_t frames,
                                                           Render render) {
    // No samples exist yet, so 0 is passed to check only the rate and channels; RenderNow fits the
    // length later.
    if (!IsSound(name, sampleRate, channels, 0) || !render) return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), sampleRate, channels, frames));
    clip->render_ = std::move(render);
    return clip;
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, size_t frames)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), frames_(frames) {}

AudioClip::~AudioClip() {
    // The thread uses this clip's members, and destroying a joinable std::thread would terminate
    // the program.
    if (renderer_.joinable()) renderer_.join();
}

bool AudioClip::ready() const {
    return ready_.load(std::memory_order_acquire);
}

const std::vector<float>& AudioClip::samples() const {
    RenderNow();
    return samples_;
}

void AudioClip::RenderNow() const {
    if (ready()) return;
    std::lock_guard lock(renderMutex_);
    // Checked again under the lock: another thread may have finished the render while this one
    // waited.
    if (ready()) return;
    std::vector<float> made = render_();
    made.resize(frames_ * static_cast<size_t>(channels_), 0.f);
    samples_ = std::move(made);
    // Frees whatever the render function captured.
    render_ = nullptr;
    // Must come last: the release store pairs with the acquire in ready(), so a reader that sees
    // true also sees the finished samples_.
    ready_.store(true, std::memory_order_release);
}

void AudioClip::Prepare() const {
    std::lock_guard lock(threadMutex_);
    // A finished thread stays joinable until joined, so at most one is ever started. The separate
    // mutex lets Prepare return without waiting for a render in progress.
    if (ready() || renderer_.joinable()) return;
    // The clip outlives its renderer: the destructor waits for it.
    renderer_ = std::thread([this] { RenderNow(); });
}

}  // namespace engine
