// Playback as the game and the tests see it: restarts, muted copies, the end of a clip, and the
// backend being told what to make heard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Log.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

namespace {

using engine::AudioSource;

// Frames of a quarter second add up exactly, so clip ends land where expected.
constexpr double kFrame = 0.25;

// Turns each backend callback into one line of text, so a test can compare the exact order of what
// would have been heard.
class RecordingBackend : public engine::AudioBackend {
  public:
    // Only a reference is kept, so the vector must live longer than the backend.
    explicit RecordingBackend(std::vector<std::string>& log) : log_(log) {}
    void Start(const AudioSource& s) override {
        // Mute is read at the moment of the start, so the suffix shows whether the sound was
        // already silent when the backend first heard of it.
        log_.push_back("start " + s.name() + (s.mute() ? " muted" : ""));
    }
    void Stop(const AudioSource& s) override { log_.push_back("stop " + s.name()); }
    void Pause(const AudioSource& s) override { log_.push_back("pause " + s.name()); }
    void Resume(const AudioSource& s) override { log_.push_back("resume " + s.name()); }
    void Changed(const AudioSource& s) override { log_.push_back("changed " + s.name()); }

  private:
    std::vector<std::string>& log_;
};

class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSourceTest() {
        world.Module<engine::AudioSystem>().SetBackend(std::make_unique<RecordingBackend>(heard));
    }
    // A silent clip of `seconds` at 1 kHz.
    static std::shared_ptr<const engine::AudioClip> Clip(float seconds) {
        // With one channel at 1000 samples a second, 2.f seconds gives 2000 zero samples.
        return engine::AudioClip::Create("tone", 1000, 1,
                                         std::vector<float>(static_cast<size_t>(seconds * 1000)));
    }
    AudioSource* Source(const std::string& name, float seconds, bool loop = false) {
        engine::World::BuildScope scope(world);  // fields in place before it wakes
        auto* source = world.CreateObject(name)->AddComponent<AudioSource>();
        source->SetClip(Clip(seconds));
        source->SetLoop(loop);
        // The scope holds back Awake until this function returns, so turning this off here is
        // still in time and nothing plays until a test calls Play.
        source->SetPlayOnAwake(false);
        return source;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Frame(kFrame);
    }

    // Members are destroyed in reverse order, so this must stay declared above the world.
    std::vector<std::string> heard;  // outlives the world, whose teardown still stops sources
    engine::World world;
};

TEST_F(AudioSourceTest, PlayAgainRestartsFromTheBeginning) {
    AudioSource* click = Source("click", 2.f);
    click->Play();
    Frames(1);  // heard from the end of this frame on
    EXPECT_FLOAT_EQ(click->time(), 0.f);
    // The first frame only starts the sound at 0; each later one adds 0.25, so three more give
    // 0.75.
    Frames(3);
    EXPECT_FLOAT_EQ(click->time(), 0.75f);

    click->Play();
    EXPECT_TRUE(click->isPlaying());
    EXPECT_FLOAT_EQ(click->time(), 0.f);
    click->Play();  // twice in one frame: one restart
    // The first of these frames carries out the restart and the second moves the time to 0.25.
    Frames(2);
    EXPECT_FLOAT_EQ(click->time(), 0.25f);
    // Two entries in all: one for the first Play and one for the two later calls together. The
    // restart logs no stop.
    EXPECT_EQ(heard, (std::vector<std::string>{"start click", "start click"}));
}

TEST_F(AudioSourceTest, AMutedCopyPlaysOnMutedUntilItIsDestroyed) {
    engine::Template dash{.name = "soundDash"};
    dash.build = [](engine::GameObject& root) {
        root.AddComponent<AudioSource>()->SetClip(Clip(5.f));  // plays when created
    };
    engine::GameObject* copy = world.Instantiate(dash);
    auto* source = copy->GetComponent<AudioSource>();
    // The copy is already set to play, but the backend is told only when a frame runs, so muting
    // here still comes before the start.
    source->SetMute(true);
    // 1.5 s is six frames: the copy must outlast the first three and be gone after the next three.
    world.Destroy(copy, 1.5f);

    Frames(3);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->mute());
    // Mute takes the audible volume to zero, yet the source keeps playing and its time moves on.
    EXPECT_FLOAT_EQ(source->audibleVolume(), 0.f);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);

    // Taken while the copy is alive. After the next frames the raw pointers dangle, and only the
    // reference may be asked.
    engine::Ref<engine::GameObject> ref(copy);
    Frames(3);
    EXPECT_FALSE(ref);
    // The backend never had it unmuted, not even for a moment.
    EXPECT_EQ(heard, (std::vector<std::string>{"start soundDash muted", "stop soundDash"}));
}

// One case: how many frames run after Play, and the state expected after the last of them.
struct ClipEnd {
    bool loop;
    int frames;
    bool playing;
    float time;
};

class ClipEndTest : public AudioSourceTest, public ::testing::WithParamInterface<ClipEnd> {};

TEST_P(ClipEndTest, AOneTimeClipStopsAtItsEndAndALoopWraps) {
    const ClipEnd& c = GetParam();
    AudioSource* music = Source("music", 1.f, c.loop);
    music->Play();
    Frames(c.frames);
    EXPECT_EQ(music->isPlaying(), c.playing);
    EXPECT_FLOAT_EQ(music->time(), c.time);
}

// Time after n frames is (n - 1) * 0.25. On a 1 s clip the fifth frame reaches 1.0: a one-time
// clip stops and reads 0, while a loop wraps to 0. Ten frames give 2.25, which wraps to 0.25.
INSTANTIATE_TEST_SUITE_P(Ends, ClipEndTest,
                         ::testing::Values(ClipEnd{false, 4, true, 0.75f},
                                           ClipEnd{false, 5, false, 0.f},
                                           ClipEnd{false, 7, false, 0.f},
                                           ClipEnd{true, 5, true, 0.f},
                                           ClipEnd{true, 10, true, 0.25f}));

TEST_F(AudioSourceTest, PlaybackRunsOnRealTimeAndStopsWhenHidden) {
    AudioSource* music = Source("music", 10.f, true);
    music->Play();
    engine::Time::SetTimeScale(0.f);  // the pause panel does not hold the music
    Frames(3);
    EXPECT_FLOAT_EQ(music->time(), 0.5f);

    music->gameObject().SetActive(false);
    Frames(1);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(heard.back(), "stop music");
}

TEST_F(AudioSourceTest, PauseHoldsThePlace) {
    AudioSource* music = Source("music", 10.f);
    music->Play();
    Frames(2);
    music->Pause();
    Frames(2);
    EXPECT_FALSE(music->isPlaying());
    // The two paused frames add nothing to the 0.25 reached before them.
    EXPECT_FLOAT_EQ(music->time(), 0.25f);
    music->UnPause();
    // Unlike a fresh start, the first frame after UnPause already counts in full.
    Frames(1);
    EXPECT_FLOAT_EQ(music->time(), 0.5f);
}

TEST_F(AudioSourceTest, ClipsThatAreNotSoundsAreRefused) {
    engine::ClearRecentLog();
    EXPECT_FALSE(engine::AudioClip::Create("bad", 0, 1, {0.f}));
    // Three samples would fill one frame of three channels, so it is the channel count that is
    // refused.
    EXPECT_FALSE(engine::AudioClip::Create("bad", 44100, 3, {0.f, 0.f, 0.f}));
    // Three samples cannot be split evenly between two channels.
    EXPECT_FALSE(engine::AudioClip::Create("bad", 44100, 2, {0.f, 0.f, 0.f}));
    EXPECT_EQ(engine::RecentLogLines().size(), 3u);

    AudioSource* silent = Source("silent", 1.f);
    // Play on a source without a clip must be harmless and leave it not playing.
    silent->SetClip(nullptr);
    silent->Play();
    EXPECT_FALSE(silent->isPlaying());
}

}  // namespace
