// The synthesized sound: music that loops without a seam and is never silent, effects of the
// right length, and a synthesizer that plays the pitch it is asked for.
#include <gtest/gtest.h>

#include <cmath>

#include "game/content/art/Music.h"
#include "game/content/art/SoundEffects.h"
#include "game/content/art/Synth.h"

namespace {

namespace synth = game::art::synth;

// Judges generated audio by measuring its samples, so the tracks and effects can change freely
// while they stay inside the limits. Rms gives the loudness of the samples from `from` up to but
// not including `to`, and CrossingsPerSecond gives the pitch of a whole buffer. The tests apply
// them to the finished clips and to buffers that synth::Tone has just filled.
float Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t k = from; k < to; ++k) sum += s[k] * s[k];
    // An empty range divides by 1 and gives 0. `from` must not exceed `to`, because the unsigned
    // difference would wrap to a huge count.
    return static_cast<float>(std::sqrt(sum / std::max<size_t>(1, to - from)));
}

// Upward zero crossings per second: the pitch of a plain tone.
float CrossingsPerSecond(const std::vector<float>& s, int rate) {
    int crossings = 0;
    // A cycle counts once, on its way up. A tone that starts at exactly 0 has no negative sample
    // before it, so its first rise is missed. The pitch test's 2% margin absorbs that: at 110 Hz
    // it allows 2.2 crossings.
    for (size_t k = 1; k < s.size(); ++k) crossings += s[k - 1] < 0.f && s[k] >= 0.f;
    return crossings * static_cast<float>(rate) / s.size();
}

TEST(SoundArtTest, ThreeLoopableTracksOfHalfAMinute) {
    const auto& tracks = game::art::MusicTracks();
    ASSERT_GE(tracks.size(), 3u);
    for (const auto& track : tracks) {
        ASSERT_NE(track, nullptr);
        const std::vector<float>& s = track->samples();
        EXPECT_GE(track->length(), 20.f) << track->name();
        EXPECT_LE(track->length(), 40.f) << track->name();
        float peak = 0.f;
        for (float v : s) peak = std::max(peak, std::abs(v));
        EXPECT_LE(peak, 1.f) << track->name();
        EXPECT_GT(peak, 0.5f) << track->name();
        // Never a silent stretch: every second has sound in it.
        for (size_t second = 0; second + 1 < static_cast<size_t>(track->length()); ++second)
            EXPECT_GT(Rms(s, second * track->sampleRate(), (second + 1) * track->sampleRate()),
                      0.02f)
                << track->name() << " is silent at " << second << " s";
        // The jump from the last sample back to the first is no bigger than ordinary steps.
        float biggestStep = 0.f;
        for (size_t k = 1; k < s.size(); ++k)
            biggestStep = std::max(biggestStep, std::abs(s[k] - s[k - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), biggestStep) << track->name();
    }
    // Neighbouring tracks are compared, so the first and third could still share a length.
    EXPECT_NE(tracks[0]->length(), tracks[1]->length());
    EXPECT_NE(tracks[1]->length(), tracks[2]->length());
}

TEST(SoundArtTest, EffectsAreShortAndAudible) {
    struct Case {
        std::shared_ptr<const engine::AudioClip> clip;
        float shortest, longest;
    };
    for (const Case& c :
         {Case{game::art::ClickRightSound(), 0.03f, 0.2f},
          Case{game::art::ClickWrongSound(), 0.05f, 0.4f}, Case{game::art::DashSound(), 0.2f, 0.5f},
          Case{game::art::JumpSound(), 0.1f, 0.5f}}) {
        ASSERT_NE(c.clip, nullptr);
        EXPECT_GE(c.clip->length(), c.shortest) << c.clip->name();
        EXPECT_LE(c.clip->length(), c.longest) << c.clip->name();
        EXPECT_GT(Rms(c.clip->samples(), 0, c.clip->samples().size()), 0.05f) << c.clip->name();
    }
    // "Yes" sounds higher than "no".
    EXPECT_GT(
        CrossingsPerSecond(game::art::ClickRightSound()->samples(), synth::kSampleRate),
        2.f * CrossingsPerSecond(game::art::ClickWrongSound()->samples(), synth::kSampleRate));
}

TEST(SoundArtTest, TonesPlayTheirPitch) {
    struct Case {
        synth::Wave wave;
        float midi;
    };
    // By the MIDI convention these notes are 440, 220, 880 and 110 Hz, so each wave shape is tried
    // at a different octave of the same note.
    for (const Case& c : {Case{synth::Wave::Sine, 69.f}, Case{synth::Wave::Square, 57.f},
                          Case{synth::Wave::Triangle, 81.f}, Case{synth::Wave::Saw, 45.f}}) {
        synth::Buffer buffer(1.f, false);
        synth::Voice voice{c.wave, synth::Envelope{0.f, 0.f, 1.f, 0.f}, 0.5f};
        synth::Tone(buffer, 0.f, 1.f, c.midi, voice);
        float hz = synth::MidiToHz(c.midi);
        EXPECT_NEAR(CrossingsPerSecond(buffer.samples(), synth::kSampleRate), hz, hz * 0.02f)
            << "midi " << c.midi;
    }
}

TEST(SoundArtTest, ALoopingBufferCarriesANoteRoundToItsStart) {
    synth::Voice voice{synth::Wave::Sine, synth::Envelope{0.f, 0.f, 1.f, 0.1f}, 0.5f};
    for (bool loops : {true, false}) {
        synth::Buffer buffer(1.f, loops);
        // The note runs from 0.9 s to 1.2 s in a buffer of one second. The 0.2 s past the end wrap
        // to the start when the buffer loops and fill the first tenth measured here. Without
        // looping they are dropped, and the untouched samples are exactly 0.
        synth::Tone(buffer, 0.9f, 0.3f, 69.f, voice);
        float head = Rms(buffer.samples(), 0, synth::kSampleRate / 10);
        if (loops)
            EXPECT_GT(head, 0.1f);
        else
            EXPECT_EQ(head, 0.f);
    }
}

}  // namespace
