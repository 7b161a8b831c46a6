// Clips into the device's format: the rate changed without changing the length or the pitch,
// channels mapped, loud samples clipped instead of wrapping round.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/audio/SampleConverter.h"

namespace {

std::shared_ptr<const engine::AudioClip> Sine(int rate, float hz, float seconds, int channels = 1) {
    std::vector<float> samples;
    for (int k = 0; k < static_cast<int>(rate * seconds); ++k)
        for (int c = 0; c < channels; ++c)
            samples.push_back(0.5f * std::sin(6.2831853f * hz * k / rate) * (c == 1 ? -1.f : 1.f));
    return engine::AudioClip::Create("sine", rate, channels, std::move(samples));
}

int UpwardCrossings(const std::vector<int16_t>& s, int channels, int channel) {
    int crossings = 0;
    for (size_t k = channels; k < s.size(); k += channels)
        crossings += s[k - channels + channel] < 0 && s[k + channel] >= 0;
    return crossings;
}

TEST(SampleConverterTest, ResamplingKeepsLengthAndPitch) {
    struct Case {
        int from, to;
    };
    for (const Case& c : {Case{32000, 44100}, Case{44100, 44100}, Case{48000, 22050}}) {
        auto clip = Sine(c.from, 440.f, 1.f);
        std::vector<int16_t> out = frontend::ConvertClip(*clip, c.to, 2);
        EXPECT_NEAR(out.size() / 2.0, c.to, 2.0) << c.from << " -> " << c.to;
        EXPECT_NEAR(UpwardCrossings(out, 2, 0), 440, 2) << c.from << " -> " << c.to;
    }
}

TEST(SampleConverterTest, ChannelsMapMonoToBothAndStereoToOne) {
    auto mono = Sine(44100, 440.f, 0.1f);
    std::vector<int16_t> both = frontend::ConvertClip(*mono, 44100, 2);
    for (size_t k = 0; k + 1 < both.size(); k += 2) ASSERT_EQ(both[k], both[k + 1]);

    // The stereo test clip has its channels in opposite phase: their mean is silence.
    auto stereo = Sine(44100, 440.f, 0.1f, 2);
    std::vector<int16_t> one = frontend::ConvertClip(*stereo, 44100, 1);
    ASSERT_FALSE(one.empty());
    for (int16_t s : one) ASSERT_LE(std::abs(s), 1);
}

TEST(SampleConverterTest, LoudSamplesClip) {
    auto loud = engine::AudioClip::Create("loud", 8000, 1, {2.f, -3.f, 0.5f, 0.25f});
    EXPECT_EQ(frontend::ConvertClip(*loud, 8000, 1),
              (std::vector<int16_t>{32767, -32767, 16384, 8192}));
}

// A source that starts part way: the rest of the clip, and a loop goes on from its beginning.
TEST(SampleConverterTest, PartWayStartsAtTheSourcesTimeAndALoopWrapsRound) {
    const std::vector<int16_t> stereo = {1, -1, 2, -2, 3, -3, 4, -4};  // 4 frames at 4 Hz
    struct Case {
        double seconds;
        bool loop;
        std::vector<int16_t> expected;
    } cases[] = {
        {0.0, false, stereo},
        {0.5, false, {3, -3, 4, -4}},
        {0.5, true, {3, -3, 4, -4, 1, -1, 2, -2}},
        {0.3, true, {2, -2, 3, -3, 4, -4, 1, -1}},
        {1.0, true, {}},
        {-1.0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(frontend::PartWay(stereo, 4, 2, c.seconds, c.loop), c.expected);
    }
}

}  // namespace
