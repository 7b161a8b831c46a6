// Plays a clip on its object. Play always starts the clip from the beginning, so a second click
// cuts the first; a one-time clip stops by itself at its end (its time back at 0), a looping one
// wraps round. Muting silences the source without stopping it: a muted source plays on and its
// time runs. Time runs in real seconds, so pausing the game does not hold the music.
//
// With playOnAwake (the default) the source starts its clip when its object is created, the way
// one-shot sound copies play. Hiding or disabling a source stops it.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Behaviour {
  public:
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // A new clip stops what was playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    // 0..1; values outside are clamped.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    // What is to be heard: 0 while muted.
    float audibleVolume() const { return mute_ ? 0.f : volume_; }
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Playing and not paused.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    // Playback position in seconds.
    float time() const { return time_; }

    // Refused, with a warning, without a clip or on a hidden or disabled source.
    void Play();
    void Stop();
    void Pause();
    void UnPause();

    void Awake() override;

  private:
    friend class AudioSystem;
    void NotifyChanged();

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.f;
    bool mute_ = false;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.f;
};

}  // namespace engine
