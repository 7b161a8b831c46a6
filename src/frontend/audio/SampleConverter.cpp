/*
 * Resamples a clip's float frames to the device's rate, fits them to its channels and writes
 * interleaved 16-bit samples; a second function cuts and rejoins samples already converted. Both
 * return an empty vector when the rate or channel count is not positive.
 */
#include "frontend/audio/SampleConverter.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

// Clamped before scaling: 1.5 would give about 49150, which does not fit 16 bits.
int16_t ToInt16(float sample) {
    return static_cast<int16_t>(std::lround(std::clamp(sample, -1.f, 1.f) * 32767.f));
}

}  // namespace

std::vector<int16_t> ConvertClip(const engine::AudioClip& clip, int rate, int channels) {
    std::vector<int16_t> out;
    const size_t frames = clip.frameCount();
    if (rate <= 0 || channels <= 0 || frames == 0) return out;
    const std::vector<float>& in = clip.samples();
    const int inChannels = clip.channels();
    // Input frames per output frame. From 22050 to 44100 Hz it is 0.5, so 100 frames become 200,
    // and output frame 3 lies midway between input frames 1 and 2.
    const double step = static_cast<double>(clip.sampleRate()) / rate;
    const auto outFrames = static_cast<size_t>(std::floor(frames / step));
    out.reserve(outFrames * channels);

    // Linear interpolation between neighbouring frames; the last frame holds at the very end.
    auto at = [&](size_t frame, int channel) {
        return in[std::min(frame, frames - 1) * inChannels + std::min(channel, inChannels - 1)];
    };
    for (size_t k = 0; k < outFrames; ++k) {
        double position = k * step;
        auto frame = static_cast<size_t>(position);
        float t = static_cast<float>(position - frame);
        auto sample = [&](int channel) {
            return at(frame, channel) + (at(frame + 1, channel) - at(frame, channel)) * t;
        };
        for (int c = 0; c < channels; ++c) {
            // Mono reaches the second channel because `at` clamps the channel index.
            float value = channels == 1 && inChannels == 2 ? 0.5f * (sample(0) + sample(1))
                          : c < 2                          ? sample(c)
                          : inChannels == 1                ? sample(0)
                                                           : 0.f;
            out.push_back(ToInt16(value));
        }
    }
    return out;
}

std::vector<int16_t> PartWay(const std::vector<int16_t>& converted, int rate, int channels,
                             double seconds, bool loop) {
    // Written as a negation so that NaN is refused too.
    if (rate <= 0 || channels <= 0 || !(seconds >= 0.0)) return {};
    const size_t frames = converted.size() / static_cast<size_t>(channels);
    const auto first = static_cast<size_t>(std::floor(seconds * rate));
    if (first >= frames) return {};
    // Counted in whole frames, so the channels stay in step: 0.5 s at 44100 Hz in stereo is frame
    // 22050, sample 44100.
    const auto split = converted.begin() + static_cast<long>(first * channels);
    std::vector<int16_t> out(split, converted.end());
    if (loop) out.insert(out.end(), converted.begin(), split);
    return out;
}

}  // namespace frontend
