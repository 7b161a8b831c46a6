// Keeps every playing (or paused) source's playback in step with real time, after the late
// calls of each frame, and tells the backend what to make heard. The model here is what the game
// and the tests read (isPlaying, time); the backend only follows it.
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
    void Track(AudioSource& source);
    void Advance(AudioSource& source, float seconds);
    void Forget(AudioSource& source);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> voices_;  // playing or paused
};

}  // namespace engine
