// Keeps every playing (or paused) source's playback in step with real time, after the late
// calls of each frame, and tells the backend what to make heard. The model here is what the game
// and the tests read (isPlaying, time); the backend only follows it.
//
// A source started during a frame reaches the backend at that frame's audio step, with whatever
// the frame did to it by then: a one-shot copy muted right after it was created is never heard,
// and a click restarted twice in a frame starts once. Its time counts from that step.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/EngineModule.h"

namespace engine {

class AudioSource;

class AudioSystem : public EngineModule {
  public:
    AudioSystem();

    AudioBackend& backend() { return *backend_; }
    // What was playing carries on in the new backend.
    void SetBackend(std::unique_ptr<AudioBackend> backend);

    void OnLateFrame() override;
    void OnComponentDestroyed(Component& component) override;

  private:
    friend class AudioSource;
    struct Voice {
        AudioSource* source;
        bool startPending;  // (re)started since the last audio step
        bool heard;         // the backend has been told to start it
    };

    void Track(AudioSource& source);
    void Forget(AudioSource& source);
    // The voice the backend is playing now, or null (not tracked, or its start still pending).
    Voice* Heard(const AudioSource& source);
    void Advance(AudioSource& source, float seconds);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
};

}  // namespace engine
