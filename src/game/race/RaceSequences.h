// The timed sequences both race managers (and the closable panels) run the same way: the fade in
// from black, the start countdown, the time-scale restore.
#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

// Uncovers the scene: `image` goes opaque black, then after one frame its alpha falls to 0 over
// `maxTime` seconds of physics steps (so a paused game holds it), and it is disabled.
engine::Sequence FadeInFromBlack(engine::Ref<engine::Image> image, float maxTime);

// 0.5 s, "READY" for 1 s (the searching panel hidden), "START" for 0.5 s, then the status panel
// (the searching panel's parent) is destroyed and `play` runs: play begins 2 s after the start.
engine::Sequence StartCountdown(engine::Ref<engine::GameObject> timeSearchingForPlayer,
                                engine::Ref<engine::Text> statusNetworkText,
                                std::function<void()> play);

// While the time scale is not 1: set it to 1 and wait a frame. The first step runs at once.
engine::Sequence RestoreTimeScale();

}  // namespace game
