// The short sounds: the UI's positive and negative clicks, the whoosh of a hop or a dash, and a
// springy jump. Each is a fraction of a second, synthesized when first played and shared after
// that.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"

namespace game::art {

// A bright rising two-note blip.
std::shared_ptr<const engine::AudioClip> ClickRightSound();
// A low falling buzz: "no".
std::shared_ptr<const engine::AudioClip> ClickWrongSound();
// A quick airy whoosh, about a third of a second.
std::shared_ptr<const engine::AudioClip> DashSound();
// A springy upward sweep.
std::shared_ptr<const engine::AudioClip> JumpSound();

}  // namespace game::art
