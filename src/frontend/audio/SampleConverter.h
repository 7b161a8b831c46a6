// Turns a clip's float samples into what the sound device plays: 16-bit integers at the
// device's rate and channel count. The game makes its clips at whatever rate suits them, so
// they are resampled here once, when first played, not while mixing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace frontend {

// Interleaved frames for a device of `rate` Hz and `channels` channels. Mono goes to every
// channel, stereo to the first two (a mono device hears their mean); samples past full scale are
// clipped.
std::vector<int16_t> ConvertClip(const engine::AudioClip& clip, int rate, int channels);

// What a channel plays when its source starts `seconds` into a clip already converted to
// `converted` (interleaved, `channels` a frame, at `rate` Hz): the rest of it, and for a loop
// the beginning after that, so that looping goes round the clip exactly. Empty past the end.
std::vector<int16_t> PartWay(const std::vector<int16_t>& converted, int rate, int channels,
                             double seconds, bool loop);

}  // namespace frontend
