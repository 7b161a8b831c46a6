#include "game/content/art/SoundEffects.h"

#include "game/content/art/Synth.h"

namespace game::art {

namespace {

using synth::Buffer;
using synth::Envelope;
using synth::Voice;
using synth::Wave;

std::shared_ptr<const engine::AudioClip> MakeClickRight() {
    Buffer buffer(0.12f, false);
    Voice blip{Wave::Square, Envelope{0.002f, 0.03f, 0.3f, 0.025f}, 0.3f, 6000.f};
    synth::Tone(buffer, 0.f, 0.03f, 81.f, blip);    // A5
    synth::Tone(buffer, 0.04f, 0.04f, 88.f, blip);  // E6
    synth::Master(buffer, 0.7f);
    return synth::ToClip("ClickRight", std::move(buffer));
}

std::shared_ptr<const engine::AudioClip> MakeClickWrong() {
    Buffer buffer(0.26f, false);
    Voice buzz{Wave::Saw, Envelope{0.003f, 0.05f, 0.7f, 0.04f}, 0.3f, 1800.f};
    synth::Tone(buffer, 0.f, 0.08f, 57.f, buzz);  // A3
    synth::Tone(buffer, 0.1f, 0.1f, 52.f, buzz);  // E3
    synth::Master(buffer, 0.7f);
    return synth::ToClip("ClickWrong", std::move(buffer));
}

std::shared_ptr<const engine::AudioClip> MakeDash() {
    Buffer buffer(0.36f, false);
    synth::Whoosh(buffer, 0.f, 0.36f, 700.f, 5200.f, 1200.f, 0.9f);
    // A faint rising tone under the air gives the whoosh its "go".
    Voice sweep{Wave::Sine, Envelope{0.03f, 0.15f, 0.3f, 0.1f}, 0.12f};
    synth::Tone(buffer, 0.f, 0.2f, 62.f, sweep, 12.f);
    synth::Master(buffer, 0.75f);
    return synth::ToClip("Dash", std::move(buffer));
}

std::shared_ptr<const engine::AudioClip> MakeJump() {
    Buffer buffer(0.3f, false);
    Voice spring{Wave::Triangle, Envelope{0.004f, 0.1f, 0.5f, 0.08f}, 0.4f};
    synth::Tone(buffer, 0.f, 0.18f, 60.f, spring, 14.f);
    synth::Master(buffer, 0.7f);
    return synth::ToClip("Jump", std::move(buffer));
}

}  // namespace

std::shared_ptr<const engine::AudioClip> ClickRightSound() {
    static const auto clip = MakeClickRight();
    return clip;
}

std::shared_ptr<const engine::AudioClip> ClickWrongSound() {
    static const auto clip = MakeClickWrong();
    return clip;
}

std::shared_ptr<const engine::AudioClip> DashSound() {
    static const auto clip = MakeDash();
    return clip;
}

std::shared_ptr<const engine::AudioClip> JumpSound() {
    static const auto clip = MakeJump();
    return clip;
}

}  // namespace game::art
