// Where sources are heard. The AudioSystem keeps the playback model (what plays, from where,
// how loud) and tells the backend of every change; the frontend's backend mixes with the sound
// device, and the silent one, used until a frontend plugs its own in (and in headless runs and
// tests), hears nothing. A backend identifies a source by its address, which stays valid until
// after Stop for it.
#pragma once

namespace engine {

class AudioSource;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // The source's clip starts from source.time(), with the source's volume, mute and loop as
    // they are; it comes at the audio step of the frame the source was played in. A restart comes
    // as another Start.
    virtual void Start(const AudioSource& source) = 0;
    // Stopped by code, at the end of a one-time clip, or because the source went away.
    virtual void Stop(const AudioSource& source) = 0;
    virtual void Pause(const AudioSource& source) = 0;
    virtual void Resume(const AudioSource& source) = 0;
    // Volume, mute or loop changed while the source was playing or paused.
    virtual void Changed(const AudioSource& source) = 0;
};

class SilentAudioBackend final : public AudioBackend {
  public:
    void Start(const AudioSource&) override {}
    void Stop(const AudioSource&) override {}
    void Pause(const AudioSource&) override {}
    void Resume(const AudioSource&) override {}
    void Changed(const AudioSource&) override {}
};

}  // namespace engine
