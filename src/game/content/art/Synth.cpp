/*
 * Renders notes, drums and noise sweeps sample by sample and sums them into a Buffer, so sounds
 * overlap by plain addition and the order of the layers hardly matters. Pitched sounds step a
 * phase through an oscillator or the sine table, and noisy ones filter a position hash. Start
 * times become sample indices, and Buffer::Add decides what happens to those outside the buffer.
 * Master belongs after the last layer, since it measures the whole mix.
 */
#include "game/content/art/Synth.h"

#include <algorithm>
#include <cmath>

namespace game::art::synth {

namespace {

constexpr float kTau = 6.2831853f;

// Oscillators keep a phase in turns (0..1) and step it every sample; the sine of a phase comes
// from a table, so a sample costs a few multiplications instead of a chain of sin and fmod.
constexpr int kSineSize = 4096;

float SineOfPhase(float phase) {
    // The extra last entry lets a phase just below 1 read table[k + 1]. Callers must keep the
    // phase at 0 or above and below 1.
    static const std::vector<float> table = [] {
        std::vector<float> t(kSineSize + 1);
        for (int k = 0; k <= kSineSize; ++k) t[k] = std::sin(kTau * k / kSineSize);
        return t;
    }();
    float position = phase * kSineSize;
    int k = static_cast<int>(position);
    float f = position - static_cast<float>(k);
    return table[k] + (table[k + 1] - table[k]) * f;
}

// Steps a phase in turns by less than a turn.
float Advance(float phase, float step) {
    // Takes off one turn at most, so both the phase and the step must stay below 1.
    phase += step;
    return phase >= 1.f ? phase - 1.f : phase;
}

// The per-sample factor of a decay exp(-t / seconds).
float DecayPerSample(float seconds) {
    // Multiplying by this each sample leaves about 37% of the level after the given seconds.
    return std::exp(-1.f / (seconds * kSampleRate));
}

// Band-limited step correction, so square and saw edges do not alias into a hiss.
float Blep(float t, float dt) {
    // The correction covers one step on each side of the edge. It runs from 0 up to 1 just before
    // the edge and from -1 back to 0 after it, so a square at phase 0 gives 1 - 1 = 0, halfway
    // through its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.f;
    }
    if (t > 1.f - dt) {
        t = (t - 1.f) / dt;
        return t * t + t + t + 1.f;
    }
    return 0.f;
}

float Oscillator(Wave wave, float phase, float dt) {
    switch (wave) {
        case Wave::Sine:
            return SineOfPhase(phase);
        case Wave::Triangle:
            return 1.f - 4.f * std::abs(phase - 0.5f);
        case Wave::Square:
            // The falling edge sits at phase 0.5. Advancing by half a turn moves it to 0, where
            // Blep expects an edge; Pulse falls at 0.25 and so advances by 0.75.
            return (phase < 0.5f ? 1.f : -1.f) + Blep(phase, dt) - Blep(Advance(phase, 0.5f), dt);
        case Wave::Pulse:
            return (phase < 0.25f ? 1.f : -1.f) + Blep(phase, dt) - Blep(Advance(phase, 0.75f), dt);
        case Wave::Saw:
            return 2.f * phase - 1.f - Blep(phase, dt);
    }
    return 0.f;
}

// White noise from the sample's position: the same place always gives the same value.
float Noise(long index, uint32_t seed) {
    // The multiplications rely on unsigned wraparound. The last line maps the 32-bit hash to
    // -1..1.
    uint32_t h = static_cast<uint32_t>(index) * 0x9E3779B1u ^ seed * 0x85EBCA77u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<float>(h) / 2147483648.f - 1.f;
}

float OnePole(float cutoffHz) {
    // The share of the gap to its input that a low-pass closes per sample: 5000 Hz gives about
    // 0.63, and a higher cutoff comes closer to 1.
    return 1.f - std::exp(-kTau * cutoffHz / kSampleRate);
}

long ToIndex(float seconds) {
    return std::lround(seconds * kSampleRate);
}

// The release fades from the level reached at `hold`, not from the sustain level, so a note let go
// during its attack or decay does not jump. The fall is squared: halfway through the release a
// quarter of that level is left.
float EnvelopeAt(const Envelope& e, float t, float hold) {
    auto held = [&](float at) {
        if (at < e.attack) return e.attack > 0.f ? at / e.attack : 1.f;
        float d = at - e.attack;
        if (d < e.decay) return 1.f + (e.sustain - 1.f) * (d / e.decay);
        return e.sustain;
    };
    if (t < hold) return held(t);
    if (e.release <= 0.f) return 0.f;
    float r = (t - hold) / e.release;
    return r >= 1.f ? 0.f : held(hold) * (1.f - r) * (1.f - r);
}

}  // namespace

size_t FramesFor(float seconds) {
    // At least one frame, so the modulo in Buffer::Add never divides by zero.
    return static_cast<size_t>(std::max(1L, ToIndex(seconds)));
}

Buffer::Buffer(float seconds, bool loops) : samples_(FramesFor(seconds), 0.f), loops_(loops) {}

void Buffer::Add(long index, float value) {
    long n = static_cast<long>(samples_.size());
    if (index < 0 || index >= n) {
        if (!loops_) return;
        // The % of a negative number is negative in C++, hence the second round: with n = 100,
        // index -1 becomes 99.
        index = ((index % n) + n) % n;
    }
    samples_[static_cast<size_t>(index)] += value;
}

float MidiToHz(float midi) {
    // Note 69 is 440 Hz and 12 semitones double it, so note 81 gives 880 Hz.
    return 440.f * std::pow(2.f, (midi - 69.f) / 12.f);
}

void Tone(Buffer& buffer, float start, float hold, float midi, const Voice& voice,
          float slideSemitones) {
    long first = ToIndex(start);
    // The note sounds past `hold` for the length of its release, so a buffer that does not loop
    // needs room for both.
    long count = ToIndex(hold + voice.envelope.release);
    float ratio = std::pow(2.f, voice.detuneCents / 1200.f);
    // A factor of 1 makes the filter follow its input exactly, which is how a cutoff of 0 turns it
    // off.
    float a = voice.cutoffHz > 0.f ? OnePole(voice.cutoffHz) : 1.f;
    float phase1 = 0.f, phase2 = 0.25f, vibrato = 0.f, filtered = 0.f;
    const float baseStep = MidiToHz(midi) / kSampleRate;
    const float vibratoStep = 5.5f / kSampleRate;
    const bool bends = slideSemitones != 0.f || voice.vibratoDepth > 0.f;
    for (long i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float dt = baseStep;
        if (bends) {
            // The slide reaches its full size at the end of the hold and stays there through the
            // release: a slide of 14 from note 60 ends on 74. Vibrato grows in over the first
            // quarter second.
            float bend = slideSemitones * std::min(1.f, hold > 0.f ? t / hold : 1.f) +
                         voice.vibratoDepth * SineOfPhase(vibrato) * std::min(1.f, t / 0.25f);
            vibrato = Advance(vibrato, vibratoStep);
            dt *= std::exp2(bend / 12.f);
        }
        float s = Oscillator(voice.wave, phase1, dt);
        // Averaging the two oscillators keeps the level within that of one.
        if (voice.detuneCents != 0.f) s = 0.5f * (s + Oscillator(voice.wave, phase2, dt * ratio));
        phase1 = Advance(phase1, dt);
        phase2 = Advance(phase2, dt * ratio);
        filtered += a * (s - filtered);
        buffer.Add(first + i, filtered * voice.gain * EnvelopeAt(voice.envelope, t, hold));
    }
}

void Kick(Buffer& buffer, float start, float gain) {
    long first = ToIndex(start);
    const long count = ToIndex(0.32f);
    const float drop = DecayPerSample(0.035f), fade = DecayPerSample(0.11f);
    float phase = 0.f, sweep = 1.f, level = 1.f;
    for (long i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // A fast drop in pitch is what makes a thump out of a sine.
        sweep *= drop;
        level *= fade;
        // The pitch falls from about 155 Hz towards 45 Hz. After 0.035 s the sweep is down to 37%,
        // which gives about 85 Hz.
        phase = Advance(phase, (45.f + 110.f * sweep) / kSampleRate);
        float body = SineOfPhase(phase) * level;
        float click = t < 0.004f ? (1.f - t / 0.004f) * 0.5f : 0.f;
        buffer.Add(first + i, gain * (body + click));
    }
}

void Snare(Buffer& buffer, float start, float gain) {
    long first = ToIndex(start);
    const long count = ToIndex(0.22f);
    const float toneFade = DecayPerSample(0.04f), noiseFade = DecayPerSample(0.06f);
    float low = 0.f, a = OnePole(5000.f), phase = 0.f, toneLevel = 1.f, noiseLevel = 1.f;
    for (long i = 0; i < count; ++i) {
        // The noise is indexed by position in the buffer, not in the hit, so hits at different
        // times differ slightly.
        low += a * (Noise(first + i, 2) - low);
        float tone = SineOfPhase(phase) * toneLevel;
        phase = Advance(phase, 185.f / kSampleRate);
        buffer.Add(first + i, gain * (0.8f * low * noiseLevel + 0.45f * tone));
        toneLevel *= toneFade;
        noiseLevel *= noiseFade;
    }
}

void HiHat(Buffer& buffer, float start, float gain, bool open) {
    long first = ToIndex(start);
    float low = 0.f, a = OnePole(6500.f);
    const float fade = DecayPerSample(open ? 0.11f : 0.022f);
    const long count = ToIndex(open ? 0.35f : 0.08f);
    float level = 1.f;
    for (long i = 0; i < count; ++i) {
        float n = Noise(first + i, 3);
        low += a * (n - low);
        // Taking the low-passed part away from the noise leaves the high end, the hiss of a
        // cymbal.
        buffer.Add(first + i, gain * (n - low) * level);
        level *= fade;
    }
}

void Whoosh(Buffer& buffer, float start, float length, float fromHz, float peakHz, float toHz,
            float gain) {
    long first = ToIndex(start);
    long count = ToIndex(length);
    float high = 0.f, low = 0.f;
    for (long i = 0; i < count; ++i) {
        float x = static_cast<float>(i) / static_cast<float>(count);
        // Brightness and loudness rise over the first third and fall away after.
        float cutoff = x < 0.3f ? fromHz + (peakHz - fromHz) * (x / 0.3f)
                                : peakHz + (toHz - peakHz) * ((x - 0.3f) / 0.7f);
        float level = x < 0.3f ? x / 0.3f : std::pow(1.f - (x - 0.3f) / 0.7f, 1.6f);
        float n = Noise(first + i, 4);
        // Two low-passes run on the same noise, one at a quarter of the other's cutoff. Their
        // difference keeps the band between them, and that band moves with `cutoff`.
        high += OnePole(cutoff) * (n - high);
        low += OnePole(cutoff * 0.25f) * (n - low);
        buffer.Add(first + i, gain * level * (high - low) * 2.f);
    }
}

void Master(Buffer& buffer, float peak) {
    float loudest = 0.f;
    for (float s : buffer.samples()) loudest = std::max(loudest, std::abs(s));
    // A silent buffer has no peak to scale by; dividing by it would fill the samples with invalid
    // numbers.
    if (loudest <= 0.f) return;
    float scale = peak / loudest;
    for (float& s : buffer.samples()) s = std::clamp(s * scale, -1.f, 1.f);
}

std::shared_ptr<const engine::AudioClip> ToClip(const std::string& name, Buffer buffer) {
    return engine::AudioClip::Create(name, kSampleRate, 1, std::move(buffer.samples()));
}

}  // namespace game::art::synth
