/*
 * Plays the engine's sources on SDL_mixer channels. Start gives a source a voice; if its clip is
 * ready, Begin takes a channel and plays, otherwise the voice waits without a channel until Update
 * finds the clip ready. Voices that start at the beginning share the clip's converted chunk, and
 * those that start part way own theirs. A voice keeps its channel even after its sound runs out,
 * so Stop has to come for a started source, and before the source dies, since voices_ holds plain
 * pointers.
 */
#include "frontend/audio/MixerBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Log.h"
#include "engine/audio/AudioSource.h"
#include "frontend/audio/SampleConverter.h"

namespace frontend {

namespace {

constexpr int kFirstChannels = 16;

// The vector must not reallocate or die while the chunk is in use, or the chunk would point at
// released memory. Mix_FreeChunk frees only the chunk.
Mix_Chunk* ChunkOver(std::vector<int16_t>& samples) {
    // The chunk only points at the samples; they stay ours.
    return Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples.data()),
                             static_cast<Uint32>(samples.size() * sizeof(int16_t)));
}

// A volume of 0.5 gives 64 of the mixer's 128.
int VolumeOf(const engine::AudioSource& source) {
    return static_cast<int>(std::lround(source.audibleVolume() * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::Open() {
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        engine::EngineLog().warn("No sound device ({}); the game plays silently", Mix_GetError());
        return nullptr;
    }
    // The device may grant another rate or channel count than was asked for, and clips have to be
    // converted to what it runs at.
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    engine::EngineLog().info("Sound device: {} Hz, {} channels", rate, channels);
    return std::unique_ptr<MixerBackend>(new MixerBackend(rate, channels));
}

MixerBackend::MixerBackend(int rate, int channels)
    : rate_(rate), deviceChannels_(channels), channelBusy_(kFirstChannels, false) {
    Mix_AllocateChannels(kFirstChannels);
}

MixerBackend::~MixerBackend() {
    // Playback halts before the chunks go; the sample vectors are members and outlive both.
    Mix_HaltChannel(-1);
    for (auto& [source, voice] : voices_)
        if (voice.ownChunk) Mix_FreeChunk(voice.ownChunk);
    for (auto& [clip, converted] : clips_) Mix_FreeChunk(converted.chunk);
    Mix_CloseAudio();
}

Mix_Chunk* MixerBackend::ChunkFor(const std::shared_ptr<const engine::AudioClip>& clip) {
    auto found = clips_.find(clip.get());
    // A clip that died and left its address to a new one is converted afresh.
    if (found != clips_.end() && found->second.clip.lock() == clip) return found->second.chunk;
    if (found != clips_.end()) {
        Mix_FreeChunk(found->second.chunk);
        clips_.erase(found);
    }
    // Map entries stay put when others are added, so the samples do not move under a chunk that is
    // playing.
    Converted& converted = clips_[clip.get()];
    converted.clip = clip;
    converted.samples = ConvertClip(*clip, rate_, deviceChannels_);
    converted.chunk = ChunkOver(converted.samples);
    return converted.chunk;
}

// Goes by its own flags, not by what the mixer is playing, so a paused voice keeps its channel.
// With all 16 taken the pool grows to 32 and channel 16 is returned.
int MixerBackend::FreeChannel() {
    auto free = std::find(channelBusy_.begin(), channelBusy_.end(), false);
    if (free == channelBusy_.end()) {
        size_t grown = channelBusy_.size() * 2;
        channelBusy_.resize(grown, false);
        Mix_AllocateChannels(static_cast<int>(grown));
        free = std::find(channelBusy_.begin(), channelBusy_.end(), false);
    }
    *free = true;
    return static_cast<int>(free - channelBusy_.begin());
}

// Works on a fresh voice too, whose channel is -1. The order matters: halt, free the chunk, then
// clear the samples it points at. The loop, paused and waiting flags are left to the caller.
void MixerBackend::Release(Voice& voice) {
    if (voice.channel >= 0) {
        Mix_HaltChannel(voice.channel);
        channelBusy_[voice.channel] = false;
    }
    if (voice.ownChunk) Mix_FreeChunk(voice.ownChunk);
    voice.ownChunk = nullptr;
    voice.ownSamples.clear();
    voice.channel = -1;
}

void MixerBackend::ForgetUnusedClips() {
    for (auto it = clips_.begin(); it != clips_.end();) {
        if (it->second.clip.expired()) {
            Mix_FreeChunk(it->second.chunk);
            it = clips_.erase(it);
        } else {
            ++it;
        }
    }
}

void MixerBackend::Start(const engine::AudioSource& source) {
    const auto& clip = source.clip();
    if (!clip) return;
    // A source started again reuses its voice, and Release gives back the old channel first.
    Voice& voice = voices_[&source];
    Release(voice);
    voice.loop = source.loop();
    voice.paused = false;
    voice.waiting = !clip->ready();
    if (voice.waiting) {
        clip->Prepare();
        return;
    }
    Begin(source, voice);
}

void MixerBackend::Update() {
    for (auto& [source, voice] : voices_) {
        if (!voice.waiting || !source->clip()->ready()) continue;
        voice.waiting = false;
        // Read again because Changed passes over waiting voices, so a change of looping meanwhile
        // is picked up here.
        voice.loop = source->loop();
        Begin(*source, voice);
        // A pause that came during the wait had no channel to act on and takes effect now.
        if (voice.paused || devicePaused_) Mix_Pause(voice.channel);
    }
}

void MixerBackend::Begin(const engine::AudioSource& source, Voice& voice) {
    const auto& clip = source.clip();
    voice.channel = FreeChannel();

    Mix_Chunk* chunk = nullptr;
    auto firstFrame = static_cast<size_t>(std::max(0.f, source.time()) * clip->sampleRate());
    // A start at frame 0 uses the shared chunk, and so does one at or past the clip's end, which
    // therefore plays from the beginning.
    if (firstFrame == 0 || firstFrame >= clip->frameCount()) {
        chunk = ChunkFor(clip);
    } else {
        // Part way in: the rest of the clip, and for a loop the beginning after it, so that
        // looping the chunk goes round the clip exactly.
        voice.ownSamples = ConvertClip(*clip, rate_, deviceChannels_, firstFrame);
        if (voice.loop) {
            std::vector<int16_t> whole = ConvertClip(*clip, rate_, deviceChannels_);
            // The sizes are unsigned, so the comparison keeps the subtraction from wrapping round.
            size_t skipped =
                whole.size() > voice.ownSamples.size() ? whole.size() - voice.ownSamples.size() : 0;
            voice.ownSamples.insert(voice.ownSamples.end(), whole.begin(),
                                    whole.begin() + static_cast<long>(skipped));
        }
        voice.ownChunk = ChunkOver(voice.ownSamples);
        chunk = voice.ownChunk;
    }
    // Set before playing, because the channel still has the volume of its last user.
    Mix_Volume(voice.channel, VolumeOf(source));
    // -1 loops without end and 0 plays once. On failure the voice still holds its channel until it
    // is released.
    if (Mix_PlayChannel(voice.channel, chunk, voice.loop ? -1 : 0) < 0)
        engine::EngineLog().warn("Could not play '{}': {}", clip->name(), Mix_GetError());
}

void MixerBackend::Stop(const engine::AudioSource& source) {
    auto found = voices_.find(&source);
    if (found == voices_.end()) return;
    // Released before the erase, as the voice owns the samples its chunk points at.
    Release(found->second);
    voices_.erase(found);
    ForgetUnusedClips();
}

void MixerBackend::Pause(const engine::AudioSource& source) {
    auto found = voices_.find(&source);
    if (found == voices_.end()) return;
    found->second.paused = true;
    // A waiting voice has channel -1, which SDL_mixer takes to mean every channel, so pausing it
    // would silence all the others.
    if (!found->second.waiting) Mix_Pause(found->second.channel);
}

void MixerBackend::Resume(const engine::AudioSource& source) {
    auto found = voices_.find(&source);
    if (found == voices_.end()) return;
    found->second.paused = false;
    // With the device paused only the flag changes; SetDevicePaused(false) resumes the channel
    // later.
    if (!devicePaused_ && !found->second.waiting) Mix_Resume(found->second.channel);
}

void MixerBackend::SetDevicePaused(bool paused) {
    devicePaused_ = paused;
    for (auto& [source, voice] : voices_) {
        if (voice.waiting) continue;
        if (paused)
            Mix_Pause(voice.channel);
        else if (!voice.paused)
            Mix_Resume(voice.channel);
    }
}

void MixerBackend::Changed(const engine::AudioSource& source) {
    auto found = voices_.find(&source);
    if (found == voices_.end() || found->second.waiting) return;
    // A channel cannot change its looping while it plays: start again where the source is.
    if (found->second.loop != source.loop()) {
        // Start clears the voice's paused flag and plays at once, so the pause has to be put back
        // after it.
        bool paused = source.isPaused();
        Start(source);
        if (paused) Pause(source);
        return;
    }
    Mix_Volume(found->second.channel, VolumeOf(source));
}

}  // namespace frontend
