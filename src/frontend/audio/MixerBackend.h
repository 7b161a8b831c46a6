// The sound device, through SDL_mixer: every playing source gets a mixer channel of its own, and
// every clip is converted once to the device's format and kept as a chunk the channels share.
// Volume and mute are the channel's volume, so a muted source plays on silently as the engine's
// model says. A clip made on demand (a music track) is rendered on a thread of its own; its
// source starts once it is there, as far into it as the model has got by then. The engine's
// AudioSystem decides what plays and when it ends; this only follows.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace frontend {

class MixerBackend final : public engine::AudioBackend {
  public:
    // Opens the device; null (and a log line saying why) when there is none, so the game plays
    // on in silence. Needs SDL's audio subsystem started.
    static std::unique_ptr<MixerBackend> Open();
    ~MixerBackend() override;

    void Start(const engine::AudioSource& source) override;
    void Stop(const engine::AudioSource& source) override;
    void Pause(const engine::AudioSource& source) override;
    void Resume(const engine::AudioSource& source) override;
    void Changed(const engine::AudioSource& source) override;

    // While the application is away everything holds, and on its return only what the game
    // itself had not paused plays on.
    void SetDevicePaused(bool paused);
    // Once a frame: starts what waited for its clip to be rendered, where its source is now.
    void Update();

  private:
    MixerBackend(int rate, int channels);

    // One clip in the device's format, shared by every channel that plays it.
    struct Converted {
        std::weak_ptr<const engine::AudioClip> clip;
        std::vector<int16_t> samples;
        Mix_Chunk* chunk = nullptr;
    };
    // What a channel plays when a source starts part way into its clip: its own samples.
    struct Voice {
        int channel = -1;
        bool loop = false;
        bool paused = false;   // by the game
        bool waiting = false;  // for its clip, which renders meanwhile
        std::vector<int16_t> ownSamples;
        Mix_Chunk* ownChunk = nullptr;
    };

    void Begin(const engine::AudioSource& source, Voice& voice);
    Mix_Chunk* ChunkFor(const std::shared_ptr<const engine::AudioClip>& clip);
    int FreeChannel();
    void Release(Voice& voice);
    void ForgetUnusedClips();

    int rate_;
    int deviceChannels_;
    std::map<const engine::AudioClip*, Converted> clips_;
    std::map<const engine::AudioSource*, Voice> voices_;
    std::vector<bool> channelBusy_;
    bool devicePaused_ = false;
};

}  // namespace frontend
