// The splash scene's timeline: white to black in a quarter second, back to white with the logo
// fading in, and the menu after six seconds.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/RaceFixture.h"
#include "game/content/art/Music.h"
#include "game/content/art/SoundEffects.h"

namespace {

class Splash : public testing_support::RaceFixture {
  protected:
    // An eighth of a second is exact in binary, so the timeline's edges are hit exactly.
    static constexpr double kStep = 0.125;

    float Grey() { return Object("background")->GetComponent<engine::Image>()->color().r; }
    float LogoOpacity() { return Object("logo")->GetComponent<engine::Image>()->color().a; }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) world->Frame(kStep);
    }
};

}  // namespace

TEST_F(Splash, IsTheFirstSceneOfTheBuildAndTheMenuTheSecond) {
    ASSERT_GE(engine::SceneRegistry::Global().All().size(), 3u);
    EXPECT_EQ(engine::SceneRegistry::Global().All()[0].name, "Splash");
    EXPECT_EQ(engine::SceneRegistry::Global().All()[1].name, "Menu");
    EXPECT_EQ(engine::SceneRegistry::Global().All()[2].name, "Gameplay1");
}

TEST_F(Splash, FadesToBlackThenBackWithTheLogoAndLoadsTheMenuAfterSixSeconds) {
    Start("Splash");
    Steps(1);  // t = 0.125
    EXPECT_FLOAT_EQ(Grey(), 0.5f);
    EXPECT_FLOAT_EQ(LogoOpacity(), 0.f);
    Steps(1);  // t = 0.25
    EXPECT_FLOAT_EQ(Grey(), 0.f);
    EXPECT_FLOAT_EQ(LogoOpacity(), 0.f);
    Steps(6);  // t = 1
    EXPECT_FLOAT_EQ(Grey(), 0.5f);
    EXPECT_FLOAT_EQ(LogoOpacity(), 0.5f);
    Steps(6);  // t = 1.75: white, the logo fully in
    EXPECT_FLOAT_EQ(Grey(), 1.f);
    EXPECT_FLOAT_EQ(LogoOpacity(), 1.f);
    Steps(34);  // t = 6: still holding
    EXPECT_EQ(world->activeScene().name, "Splash");
    Steps(1);
    EXPECT_EQ(world->activeScene().name, "Menu");
}

// Without a sound device nothing is heard, so nothing is synthesized: the splash starts the
// music, the menu and a race play their clicks, hops and dashes, and no track or effect is made.
TEST_F(Splash, WithoutASoundDeviceNoMusicOrEffectIsSynthesized) {
    std::vector<std::shared_ptr<const engine::AudioClip>> clips = game::art::MusicTracks();
    for (auto make : {game::art::ClickRightSound, game::art::ClickWrongSound, game::art::DashSound,
                      game::art::JumpSound})
        clips.push_back(make());
    for (const auto& clip : clips)
        if (clip->ready()) GTEST_SKIP() << clip->name() << " was made earlier in this process";
    Start("Splash");
    Steps(56);  // 7 s: the menu is up
    ASSERT_NE(Object("MenuManager"), nullptr);
    world->LoadSceneNow("Gameplay1");
    for (int i = 0; i < 4; ++i) {
        Tap();
        Seconds(0.5);
        Key(engine::KeyCode::J);
        Seconds(0.5);
    }
    for (const auto& clip : clips) EXPECT_FALSE(clip->ready()) << clip->name();
}
