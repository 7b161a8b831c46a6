// A small synthesizer for the game's music and sound effects: band-limited oscillators with
// envelopes, a few drums, all written into a mono buffer. A buffer made for looping wraps
// whatever rings past its end round to its start, so a track loops without a click. The noise
// is a fixed hash of the sample position, so the same score always renders the same samples.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace game::art::synth {

// Plenty for chiptune voices and pads, and a third lighter than CD rate to make and to hold.
constexpr int kSampleRate = 32000;

enum class Wave { Sine, Triangle, Square, Pulse, Saw };

struct Envelope {
    float attack = 0.005f;  // seconds
    float decay = 0.1f;
    float sustain = 0.6f;  // level while held, 0..1
    float release = 0.08f;
};

struct Voice {
    Wave wave = Wave::Square;
    Envelope envelope;
    float gain = 0.2f;
    float cutoffHz = 0.f;      // one-pole low-pass; 0 leaves the tone bright
    float detuneCents = 0.f;   // a second oscillator this far above, for width
    float vibratoDepth = 0.f;  // semitones
};

class Buffer {
  public:
    Buffer(float seconds, bool loops);

    int size() const { return static_cast<int>(samples_.size()); }
    float seconds() const { return static_cast<float>(samples_.size()) / kSampleRate; }
    // Adds to the sample at `index`; past the end a looping buffer wraps, another drops it.
    void Add(long index, float value);
    std::vector<float>& samples() { return samples_; }

  private:
    std::vector<float> samples_;
    bool loops_;
};

float MidiToHz(float midi);
// The frames of a buffer of this many seconds.
size_t FramesFor(float seconds);

// A note held for `hold` seconds from `start`, then released.
void Tone(Buffer& buffer, float start, float hold, float midi, const Voice& voice,
          float slideSemitones = 0.f);
void Kick(Buffer& buffer, float start, float gain);
void Snare(Buffer& buffer, float start, float gain);
void HiHat(Buffer& buffer, float start, float gain, bool open);
// Filtered noise whose brightness follows `fromHz` to `peakHz` and back to `toHz`.
void Whoosh(Buffer& buffer, float start, float length, float fromHz, float peakHz, float toHz,
            float gain);

// Scales the loudest sample to `peak` and rounds off what would clip.
void Master(Buffer& buffer, float peak);
std::shared_ptr<const engine::AudioClip> ToClip(const std::string& name, Buffer buffer);

}  // namespace game::art::synth
