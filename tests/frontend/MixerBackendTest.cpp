// The SDL_mixer backend against SDL's dummy sound device: sources play on channels of their
// own, mute keeps a source playing silently, stop and pause reach the channel. Sources reach
// the backend at the frame's audio step, hence a frame after each Play.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>

#include "Xvfb.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "frontend/audio/MixerBackend.h"

namespace {

using namespace engine;

// Each test gets its own world with a real mixer backend installed. The tests drive sources
// through the engine's calls, then ask SDL_mixer itself what its channels are doing.
class MixerBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        auto backend = frontend::MixerBackend::Open();
        ASSERT_NE(backend, nullptr);
        // The raw pointer is taken before the move hands ownership to the audio system; it is
        // valid only until TearDown replaces the backend.
        mixer = backend.get();
        world.Module<AudioSystem>().SetBackend(std::move(backend));
    }
    void TearDown() override {
        // The backend must go before the audio subsystem it plays through is shut down. The world
        // is a member and outlives TearDown, so it can't be left to release it.
        world.Module<AudioSystem>().SetBackend(nullptr);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Gives the source whatever clip the fixture holds at the time of the call, and turns off
    // play-on-awake so that only an explicit Play starts it.
    AudioSource* Source(const char* name, bool loop) {
        GameObject* object = world.CreateObject(name);
        auto* source = object->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(clip);
        source->SetLoop(loop);
        return source;
    }

    void Frame() { world.Frame(1.0 / 60.0); }

    // Declared ahead of the other members and so set before SetUp initialises SDL audio, which
    // reads the variable to choose its driver.
    frontend_test::ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    World world;
    frontend::MixerBackend* mixer = nullptr;
    // 44100 mono samples at 22050 Hz last 2 s, so even an unlooped source is still sounding after
    // one frame of 1/60 s.
    std::shared_ptr<const AudioClip> clip =
        AudioClip::Create("tone", 22050, 1, std::vector<float>(22050 * 2, 0.25f));
};

TEST_F(MixerBackendTest, EachPlayingSourceHasItsOwnChannel) {
    AudioSource* music = Source("music", true);
    AudioSource* click = Source("click", false);
    music->Play();
    click->Play();
    Frame();
    // Channel -1 makes SDL_mixer count over all channels.
    EXPECT_EQ(Mix_Playing(-1), 2);
    click->Stop();
    EXPECT_EQ(Mix_Playing(-1), 1);
    music->Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerBackendTest, MuteAndVolumeSetTheChannelsLoudness) {
    AudioSource* music = Source("music", true);
    music->SetVolume(0.5f);
    music->Play();
    Frame();
    // A volume of -1 only queries; half of 128 is 64.
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
    music->SetMute(true);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    EXPECT_EQ(Mix_Playing(0), 1) << "a muted source plays on";
    music->SetMute(false);
    music->SetVolume(1.f);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
}

TEST_F(MixerBackendTest, PauseHoldsTheChannelAndDestroyingTheSourceStopsIt) {
    AudioSource* music = Source("music", true);
    music->Play();
    Frame();
    music->Pause();
    EXPECT_EQ(Mix_Paused(0), 1);
    music->UnPause();
    EXPECT_EQ(Mix_Paused(0), 0);
    world.DestroyImmediate(&music->gameObject());
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerBackendTest, AwayFromTheAppEverythingHoldsAndOnlyTheGamesPausesStay) {
    AudioSource* music = Source("music", true);
    AudioSource* jingle = Source("jingle", true);
    music->Play();
    jingle->Play();
    Frame();
    jingle->Pause();
    auto* mixer = dynamic_cast<frontend::MixerBackend*>(&world.Module<AudioSystem>().backend());
    ASSERT_NE(mixer, nullptr);
    mixer->SetDevicePaused(true);
    // Both count as paused: one by the game, one by the device.
    EXPECT_EQ(Mix_Paused(-1), 2);
    mixer->SetDevicePaused(false);
    EXPECT_EQ(Mix_Paused(0), 0) << "the music plays on";
    EXPECT_EQ(Mix_Paused(1), 1) << "the game's own pause stays";
    jingle->UnPause();
    EXPECT_EQ(Mix_Paused(-1), 0);
}

}  // namespace

// A music track is rendered on a thread of its own when first played; the frame goes on and the
// track starts once it is there.
TEST_F(MixerBackendTest, AClipMadeOnDemandRendersAsideAndPlaysOnceThere) {
    std::atomic<int> renders = 0;
    // Replaced before Source is called, which passes the clip on. The counter is atomic because
    // the render runs on another thread.
    clip = AudioClip::CreateOnDemand("track", 22050, 1, 22050 * 2, [&renders] {
        ++renders;
        return std::vector<float>(22050 * 2, 0.25f);
    });
    AudioSource* music = Source("music", true);
    music->Play();
    Frame();
    // Polls for roughly 2 s at least (1000 waits of 2 ms), updating the backend directly so that
    // no further world frames run.
    for (int i = 0; i < 1000 && Mix_Playing(-1) == 0; ++i) {
        SDL_Delay(2);
        mixer->Update();
    }
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(renders, 1);
    EXPECT_TRUE(music->isPlaying());
    music->Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
}
