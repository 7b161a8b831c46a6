// The background music: three loopable tracks of about half a minute, each melody, bass, chords
// and drums rendered by our synthesizer from a written score, so every run hears the same notes.
//
//   0 "Meadow Hop"      C major, 132 BPM: square lead, bright and bouncy (the default track)
//   1 "Cloud Drift"     A minor, 84 BPM: soft pads and a bell melody, for calm browsing
//   2 "Turbo Feathers"  E minor, 150 BPM: driving saw bass and a pulse lead
//
// Rendering takes a moment, so a track is rendered only once it is first heard (the sound
// device asks for it on a thread of its own); the clips are made on the first call and shared
// after that (clips are immutable).
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace game::art {

const std::vector<std::shared_ptr<const engine::AudioClip>>& MusicTracks();

}  // namespace game::art
