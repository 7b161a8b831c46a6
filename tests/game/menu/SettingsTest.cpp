// The settings as the engine and the sound manager feel them: quality level, render scale, music
// volume and track, the sound-effects switch, and all of it again after a restart.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/ScalableBufferManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/menu/MenuFixture.h"
#include "game/menu/SettingQuality.h"
#include "game/menu/SoundManager.h"

using namespace game;

namespace {

// Changes settings through the running menu and compares the value stored in PlayerProfile with
// what the engine and the audio sources use, and often with what the panel shows. Profile keys are
// written before the menu starts, because start-up applies them. The panel's controls are clicked
// or pressed after Click("PanelSetting") has opened it. Later starts on the same profile show
// which choices last.
class Settings : public testing_support::MenuFixture {
  protected:
    // A profile without this key opens the name panel at start-up, which would be in the way of
    // the settings.
    void StartUsedMenu() {
        PlayerProfile::SetString("FirstPlayername", "OK");
        StartMenu();
    }
    // The child index is the number stored in IDBackgroundMusic. The source is looked up on each
    // call, so the result belongs to the current sound manager even after a restart.
    engine::AudioSource* Track(int index) {
        return SoundManager::Instance->listBackgroundMusic->GetChild(index)
            ->gameObject()
            .GetComponent<engine::AudioSource>();
    }
    engine::Slider* SliderOf(const std::string& name) {
        return Object(name)->GetComponent<engine::Slider>();
    }
    float Scale() { return engine::ScalableBufferManager::Current().widthScaleFactor(); }
    int Quality() { return engine::QualitySettings::Current().GetQualityLevel(); }
    // Presses a slider at `fraction` of its length and lets go: one change of its value.
    void Press(const std::string& name, float fraction) {
        engine::Rect rect = Object(name)->GetComponent<engine::RectTransform>()->ScreenRect();
        world->input().PointerDown({rect.x + rect.width * fraction, rect.y + rect.height / 2.f});
        // This frame lets the slider see the pointer down before it is released.
        Frames(1);
        world->input().PointerUp();
        Frames(2);
    }
};

}  // namespace

TEST_F(Settings, AFreshInstallStartsAtMediumQualitySevenTenthsScaleAndSixTenthsMusic) {
    // The frame rate is static and may still be 300 from an earlier test. Setting -1 first proves
    // that this start sets it.
    engine::Application::SetTargetFrameRate(-1);
    StartUsedMenu();
    EXPECT_EQ(PlayerProfile::GetInt("QualityGraphic"), 2);
    EXPECT_FLOAT_EQ(PlayerProfile::GetFloat("RenderScale"), 0.7f);
    EXPECT_FLOAT_EQ(PlayerProfile::GetFloat("MusicSlider"), 0.6f);
    EXPECT_EQ(Quality(), 2);
    EXPECT_FLOAT_EQ(Scale(), 0.7f);
    EXPECT_FLOAT_EQ(engine::ScalableBufferManager::Current().heightScaleFactor(), 0.7f);
    EXPECT_FLOAT_EQ(Track(0)->volume(), 0.6f);
    EXPECT_TRUE(Track(0)->isPlaying());
    EXPECT_FALSE(SoundManager::Instance->audioSource->mute());
    EXPECT_EQ(engine::Application::targetFrameRate(), 300);
    Click("PanelSetting");
    EXPECT_EQ(TextOf("nameQualityText"), "Medium");
    EXPECT_EQ(TextOf("musicTrackText"), "Music #1");
    EXPECT_FLOAT_EQ(SliderOf("musicSlider")->value(), 0.6f);
    EXPECT_FLOAT_EQ(SliderOf("renderScaleSlider")->value(), 0.7f);
    EXPECT_TRUE(Visible("sliderOn"));
    EXPECT_FALSE(Visible("sliderOff"));
}

TEST_F(Settings, EachQualityLevelSetsItsRenderScaleAndTheLastWrapsToTheFirst) {
    StartUsedMenu();
    Click("PanelSetting");
    // Indexed by quality level; the last two levels share 0.9.
    const float scales[] = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.9f};
    int count = engine::QualitySettings::Current().count();
    ASSERT_EQ(count, 6);
    for (int step = 1; step <= count; ++step) {
        Click("SetQualityGraphic");
        // A fresh profile starts at level 2, so the clicks visit 3, 4, 5, 0, 1 and 2. Step 4 gives
        // (2 + 4) % 6 = 0, the wrap, and the sixth click returns to the starting level.
        int level = (2 + step) % count;
        EXPECT_EQ(PlayerProfile::GetInt("QualityGraphic"), level);
        EXPECT_EQ(Quality(), level);
        EXPECT_FLOAT_EQ(PlayerProfile::GetFloat("RenderScale"), scales[level]);
        EXPECT_FLOAT_EQ(Scale(), scales[level]);
        EXPECT_EQ(TextOf("nameQualityText"), engine::QualitySettings::Current().level(level).name);
    }
}

TEST_F(Settings, TheRenderScaleSliderHoldsUntilTheQualityLevelChanges) {
    StartUsedMenu();
    Click("PanelSetting");
    // The right end of the slider is 1.0, a scale that no quality level sets, so it cannot be
    // mistaken for a level's own value.
    Press("renderScaleSlider", 1.f);
    EXPECT_FLOAT_EQ(PlayerProfile::GetFloat("RenderScale"), 1.f);
    EXPECT_FLOAT_EQ(Scale(), 1.f);
    Click("buttonCloseSetting");
    StartUsedMenu();  // the menu again, as after a race
    EXPECT_FLOAT_EQ(Scale(), 1.f);
    Click("PanelSetting");
    // The level goes from 2 to 3, and its 0.8 replaces the player's 1.0 in the profile and in the
    // engine.
    Click("SetQualityGraphic");
    EXPECT_FLOAT_EQ(PlayerProfile::GetFloat("RenderScale"), 0.8f);
    EXPECT_FLOAT_EQ(Scale(), 0.8f);
}

TEST_F(Settings, TheMusicSliderSetsTheVolumeButNotOnItsOwnFirstNotification) {
    // Together these two keys stand for a profile whose volume has already been chosen, so
    // start-up keeps 0.25 where a fresh profile gets 0.6.
    PlayerProfile::SetString("FirstMusicSlider", "OK");
    PlayerProfile::SetFloat("MusicSlider", 0.25f);
    StartUsedMenu();
    auto* quality = world->FindObjectOfType<SettingQuality>(true);
    EXPECT_FALSE(quality->isReady2) << "start-up's own set was the first notification";
    EXPECT_FLOAT_EQ(PlayerProfile::GetFloat("MusicSlider"), 0.25f);
    EXPECT_FLOAT_EQ(Track(0)->volume(), 0.25f);
    Click("PanelSetting");
    Press("musicSlider", 0.8f);
    // The value comes from a pointer position on the screen, so it is compared within 0.01 and not
    // exactly.
    EXPECT_NEAR(PlayerProfile::GetFloat("MusicSlider"), 0.8f, 0.01f);
    EXPECT_NEAR(Track(0)->volume(), 0.8f, 0.01f);
    // A track that is not playing gets the volume too, so switching to it later does not change
    // the loudness.
    EXPECT_NEAR(Track(2)->volume(), 0.8f, 0.01f);
}

TEST_F(Settings, AFirstNotificationBeforeAnyOtherIsIgnored) {
    StartUsedMenu();
    auto* quality = world->FindObjectOfType<SettingQuality>(true);
    // Raising the flag by hand makes the next notification count as the first. The 0.1 is then
    // discarded: the stored 0.6 stays, and the slider itself is put back to it.
    quality->isReady2 = true;
    SliderOf("musicSlider")->SetValue(0.1f);
    EXPECT_FLOAT_EQ(PlayerProfile::GetFloat("MusicSlider"), 0.6f);
    EXPECT_FLOAT_EQ(SliderOf("musicSlider")->value(), 0.6f);
    EXPECT_FLOAT_EQ(Track(0)->volume(), 0.6f);
}

TEST_F(Settings, AStoredVolumeEqualToTheSliderStillTakesThePlayersFirstMove) {
    PlayerProfile::SetString("FirstMusicSlider", "OK");
    // Setting a slider to the value it already has may notify nobody, so start-up's set cannot be
    // relied on to use up the ignored first notification. The player's first move must count all
    // the same.
    PlayerProfile::SetFloat("MusicSlider", 1.f);  // where the slider is built
    StartUsedMenu();
    Click("PanelSetting");
    Press("musicSlider", 0.3f);
    EXPECT_NEAR(PlayerProfile::GetFloat("MusicSlider"), 0.3f, 0.01f);
}

TEST_F(Settings, TheTrackButtonsSwitchTheMusicBothWays) {
    StartUsedMenu();
    Click("PanelSetting");
    Click("buttonNextMusic");
    EXPECT_EQ(PlayerProfile::GetInt("IDBackgroundMusic"), 1);
    EXPECT_EQ(TextOf("musicTrackText"), "Music #2");
    EXPECT_TRUE(Track(1)->isPlaying());
    EXPECT_FALSE(Track(0)->isPlaying());
    // From index 1 the first click goes to 0 and the second wraps to 2, the last of three tracks.
    Click("buttonPreviousMusic");
    Click("buttonPreviousMusic");
    EXPECT_EQ(PlayerProfile::GetInt("IDBackgroundMusic"), 2);
    EXPECT_EQ(TextOf("musicTrackText"), "Music #3");
    EXPECT_TRUE(Track(2)->isPlaying());
}

TEST_F(Settings, MutingSilencesClicksAndDashSoundsButNotTheMusic) {
    StartUsedMenu();
    Click("PanelSetting");
    // The visible switch shows the present state, so clicking sliderOn turns the effects off and
    // brings up sliderOff.
    Click("sliderOn");
    EXPECT_EQ(PlayerProfile::GetString("MuteSound"), "OK");
    EXPECT_TRUE(SoundManager::Instance->audioSource->mute());
    EXPECT_FALSE(Visible("sliderOn"));
    EXPECT_TRUE(Visible("sliderOff"));
    EXPECT_TRUE(Track(0)->isPlaying());
    // A muted source can still be playing, so isPlaying alone would not show that the music is
    // heard.
    EXPECT_FLOAT_EQ(Track(0)->audibleVolume(), 0.6f);
    SoundManager::Instance->PlaySoundDash();
    Frames(1);
    auto sources = world->FindObjectsOfType<engine::AudioSource>();
    engine::AudioSource* dash = nullptr;
    // Matching part of the name finds the copy even if its full name carries more than the
    // template's. If several match, the last one is taken.
    for (auto* source : sources)
        if (source->gameObject().name().find("SoundDash") != std::string::npos) dash = source;
    ASSERT_NE(dash, nullptr);
    EXPECT_TRUE(dash->mute());

    Click("sliderOff");
    EXPECT_EQ(PlayerProfile::GetString("MuteSound"), "");
    EXPECT_FALSE(SoundManager::Instance->audioSource->mute());
    EXPECT_TRUE(Visible("sliderOn"));
}

TEST_F(Settings, WhatThePlayerChoseIsInForceAfterARestart) {
    StartUsedMenu();
    Click("PanelSetting");
    Click("SetQualityGraphic");
    Click("SetQualityGraphic");  // level 4: 0.9
    Press("musicSlider", 0.3f);
    Click("buttonNextMusic");
    Click("sliderOn");
    // The press lands only near 0.3, so the value really stored is kept for the exact comparisons
    // after the restart.
    float volume = PlayerProfile::GetFloat("MusicSlider");

    // A new run of the app on the same profile, through the splash.
    world.reset();
    // The old world is already gone at this point. Assigning the new one without the reset would
    // build it while the old one and its sound manager still existed.
    world = std::make_unique<engine::World>();
    world->input().SetScreenSize(1920, 1080);
    ASSERT_TRUE(world->LoadSceneNow("Splash"));
    EXPECT_FLOAT_EQ(Track(1)->volume(), volume) << "the splash already plays at the chosen volume";
    // The splash hands over to the menu after six seconds; the extra half second gets past that
    // edge.
    Seconds(6.5);
    ASSERT_EQ(Scene(), "Menu");
    // The app-open advertisement of a later start holds the menu until it is closed.
    ASSERT_TRUE(Visible("adOverlay"));
    Click("adCloseButton");
    EXPECT_EQ(Quality(), 4);
    EXPECT_FLOAT_EQ(Scale(), 0.9f);
    EXPECT_TRUE(Track(1)->isPlaying());
    EXPECT_FLOAT_EQ(Track(1)->volume(), volume);
    EXPECT_TRUE(SoundManager::Instance->audioSource->mute());
}

TEST_F(Settings, TheFullScreenSwitchShowsTheTruthAndARestartKeepsThePlayersChoice) {
    engine::Application::SetFullScreen(false);
    StartUsedMenu();
    Click("PanelSetting");
    ASSERT_TRUE(Visible("fullScreenOff"));
    Click("fullScreenOff");
    EXPECT_TRUE(engine::Application::FullScreen());
    EXPECT_TRUE(Visible("fullScreenOn"));
    EXPECT_FALSE(Visible("fullScreenOff"));
    EXPECT_EQ(PlayerProfile::GetString("FullScreen"), "OK");

    // F11 at the window: the switch follows and the choice is kept.
    engine::Application::SetFullScreen(false);
    Frames(1);
    EXPECT_TRUE(Visible("fullScreenOff"));
    EXPECT_EQ(PlayerProfile::GetString("FullScreen"), "");
    engine::Application::SetFullScreen(true);
    Frames(1);

    // The next start, in a window to begin with, goes full screen.
    world.reset();
    engine::Application::SetFullScreen(false);
    StartMenu();
    EXPECT_TRUE(engine::Application::FullScreen());

    // A run forced into full screen (--fullscreen) leaves a windowed choice as it was.
    PlayerProfile::SetFlag("FullScreen", false);
    world.reset();
    engine::Application::SetFullScreen(true);
    StartMenu();
    Seconds(0.5);
    EXPECT_TRUE(engine::Application::FullScreen());
    EXPECT_EQ(PlayerProfile::GetString("FullScreen"), "");
    engine::Application::SetFullScreen(false);
}
