/*
 * Builds four short mono effects by mixing synthesizer notes and filtered noise into a buffer.
 * Each recipe adds its layers first and calls Master last, because Master scales by the loudest
 * sample of the finished mix. Effect wraps a recipe in a clip that runs it on demand, and the
 * accessors keep one clip each for all callers.
 */
#include "game/content/art/SoundEffects.h"

#include "game/content/art/Synth.h"

namespace game::art {

namespace {

using synth::Buffer;
using synth::Envelope;
using synth::Voice;
using synth::Wave;

// The second note starts at 0.04 s, while the first still rings until 0.03 + 0.025 = 0.055 s. The
// last release ends at 0.105 s, inside the 0.12 s buffer; a longer one would be cut off.
void ClickRight(Buffer& buffer) {
    Voice blip{Wave::Square, Envelope{0.002f, 0.03f, 0.3f, 0.025f}, 0.3f, 6000.f};
    synth::Tone(buffer, 0.f, 0.03f, 81.f, blip);    // A5
    synth::Tone(buffer, 0.04f, 0.04f, 88.f, blip);  // E6
    synth::Master(buffer, 0.7f);
}

void ClickWrong(Buffer& buffer) {
    Voice buzz{Wave::Saw, Envelope{0.003f, 0.05f, 0.7f, 0.04f}, 0.3f, 1800.f};
    synth::Tone(buffer, 0.f, 0.08f, 57.f, buzz);  // A3
    synth::Tone(buffer, 0.1f, 0.1f, 52.f, buzz);  // E3
    synth::Master(buffer, 0.7f);
}

void Dash(Buffer& buffer) {
    synth::Whoosh(buffer, 0.f, 0.36f, 700.f, 5200.f, 1200.f, 0.9f);
    // A faint rising tone under the air gives the whoosh its "go".
    Voice sweep{Wave::Sine, Envelope{0.03f, 0.15f, 0.3f, 0.1f}, 0.12f};
    synth::Tone(buffer, 0.f, 0.2f, 62.f, sweep, 12.f);
    synth::Master(buffer, 0.75f);
}

void Jump(Buffer& buffer) {
    Voice spring{Wave::Triangle, Envelope{0.004f, 0.1f, 0.5f, 0.08f}, 0.4f};
    synth::Tone(buffer, 0.f, 0.18f, 60.f, spring, 14.f);
    synth::Master(buffer, 0.7f);
}

// Made when first played, so a run without a sound device synthesizes none of them.
std::shared_ptr<const engine::AudioClip> Effect(const char* name, float seconds,
                                                void (*make)(Buffer&)) {
    return engine::AudioClip::CreateOnDemand(name, synth::kSampleRate, 1, synth::FramesFor(seconds),
                                             [seconds, make] {
                                                 // Must be as long as the frame count given above;
                                                 // both go through FramesFor with the same seconds.
                                                 Buffer buffer(seconds, false);
                                                 make(buffer);
                                                 return std::move(buffer.samples());
                                             });
}

}  // namespace

std::shared_ptr<const engine::AudioClip> ClickRightSound() {
    // Built on the first call; later calls share this clip.
    static const auto clip = Effect("ClickRight", 0.12f, ClickRight);
    return clip;
}

std::shared_ptr<const engine::AudioClip> ClickWrongSound() {
    static const auto clip = Effect("ClickWrong", 0.26f, ClickWrong);
    return clip;
}

std::shared_ptr<const engine::AudioClip> DashSound() {
    static const auto clip = Effect("Dash", 0.36f, Dash);
    return clip;
}

std::shared_ptr<const engine::AudioClip> JumpSound() {
    static const auto clip = Effect("Jump", 0.3f, Jump);
    return clip;
}

}  // namespace game::art
