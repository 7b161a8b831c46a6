// Clips made on demand: their length is known at once, and they are rendered only when someone
// needs their samples, once, on a thread of their own when asked to prepare.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/app/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace {

using namespace engine;

std::shared_ptr<const AudioClip> Counted(std::atomic<int>& renders, size_t made) {
    return AudioClip::CreateOnDemand("track", 1000, 1, 2000, [&renders, made] {
        ++renders;
        return std::vector<float>(made, 0.5f);
    });
}

TEST(AudioClip, PlayingWithoutASoundDeviceNeverRendersTheClip) {
    SetConsoleLogging(false);
    std::atomic<int> renders = 0;
    auto clip = Counted(renders, 2000);
    World world;
    auto* source = world.CreateObject("music")->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetLoop(true);
    source->Play();
    for (int i = 0; i < 180; ++i) world.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(clip->length(), 2.f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 1.f, 0.05f);  // wrapped round once already
    EXPECT_EQ(renders, 0);
    EXPECT_FALSE(clip->ready());
}

TEST(AudioClip, RendersOnceToItsLengthWhetherPreparedOrAskedFor) {
    struct Case {
        const char* what;
        size_t made;  // by the render, which the clip's length overrules
        bool prepare;
    } cases[] = {{"asked for", 2000, false},
                 {"prepared", 2000, true},
                 {"render too short", 1500, false},
                 {"render too long", 2500, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<int> renders = 0;
        auto clip = Counted(renders, c.made);
        if (c.prepare) clip->Prepare();
        const std::vector<float>& samples = clip->samples();
        EXPECT_TRUE(clip->ready());
        ASSERT_EQ(samples.size(), 2000u);
        EXPECT_EQ(samples.front(), 0.5f);
        EXPECT_EQ(samples.back(), c.made >= 2000 ? 0.5f : 0.f);
        clip->Prepare();
        clip->samples();
        EXPECT_EQ(renders, 1);
    }
}

}  // namespace
