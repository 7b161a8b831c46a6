// The main menu played through the real "Menu" scene: start-up on a fresh and on a used profile,
// the carousel, buying and trying skins, the race entries, the panels, the rate prompt, the back
// key and the store links.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdManager.h"
#include "game/content/PromotedGames.h"
#include "game/menu/MenuFixture.h"
#include "game/menu/SoundManager.h"
#include "game/menu/StoreLinks.h"
#include "game/profile/ProfileKeys.h"

using namespace game;

namespace {

// Takes one scene out of the build for as long as it lives, then puts the build back as it was.
class SceneLeftOut {
  public:
    explicit SceneLeftOut(const std::string& name) : kept_(Scenes().All()) {
        Scenes().Clear();
        for (const engine::SceneDefinition& scene : kept_)
            if (scene.name != name) Scenes().Register(scene.name, scene.build);
    }
    ~SceneLeftOut() {
        Scenes().Clear();
        for (const engine::SceneDefinition& scene : kept_)
            Scenes().Register(scene.name, scene.build);
    }
    SceneLeftOut(const SceneLeftOut&) = delete;
    SceneLeftOut& operator=(const SceneLeftOut&) = delete;

  private:
    static engine::SceneRegistry& Scenes() { return engine::SceneRegistry::Global(); }
    std::vector<engine::SceneDefinition> kept_;
};

// Drives the whole menu from outside: a test seeds PlayerProfile, lets StartMenu load the scene,
// acts through Click, Key, SetTime or Frames, then reads back visibility, label texts and stored
// keys. The profile outlives a single StartMenu, so tests that start the menu repeatedly rewrite
// the keys they depend on. Start-up decides which panel opens and which defaults are written, so
// the values steering it must be stored beforehand; the coin balance and the selected skin are
// also picked up while the menu runs.
class MenuScene : public testing_support::MenuFixture {
  protected:
    // The quit request and the settings are static state shared by the whole process. Without this
    // reset, the press on ExitGame or a forced advertisement error would carry over into the next
    // test.
    void TearDown() override {
        engine::Application::ResetQuitRequest();
        engine::Settings::Clear();
        MenuFixture::TearDown();
    }
    // Gives the clip now assigned to the shared audio source, not a history of sounds. A test that
    // must tell a new click from an old one sets the clip to null first. SoundManager::Instance
    // has to exist, so the menu must have been started.
    const std::shared_ptr<const engine::AudioClip>& LastClick() {
        return SoundManager::Instance->audioSource->clip();
    }
    // A profile that has been through the first start: no panel opens by itself.
    void UsedProfile() {
        // This flag is what keeps the name panel shut. FirstTypeGame stays unset here, so start-up
        // still picks its own default type, 4; tests that need another type must set that flag as
        // well.
        PlayerProfile::SetString(ProfileKeys::FirstPlayername, "OK");
        PlayerProfile::SetString(ProfileKeys::NamePlayer, "Robin");
    }
    // Pins the clock to a time of day and runs one frame so that the menu reacts to it. The jump
    // is direct: the seconds in between are not played.
    void SetTime(int hour, int minute, int second) {
        world->clock().SetFixed(hour, minute, second);
        Frames(1);
    }
};

}  // namespace

TEST_F(MenuScene, AFreshProfileOpensTheNamePanelAndShowsTheStartingValues) {
    StartMenu();
    EXPECT_TRUE(Visible("panelEnterName"));
    // Types are stored from 0 but numbered from 1 on screen: the default type 4 appears as FLYING
    // 2 with the number 5, in both sets of labels checked here.
    EXPECT_EQ(TextOf("nameTypeGame1"), "FLYING 2");
    EXPECT_EQ(TextOf("numberTypeGame"), "5");
    EXPECT_EQ(TextOf("nameTypeGame2"), "FLYING 2");
    EXPECT_EQ(TextOf("numberTypeGame3"), "5");
    EXPECT_EQ(TextOf("eloText"), "ELO: 1000[+0]");
    EXPECT_EQ(TextOf("coinText"), "0");
    EXPECT_TRUE(Visible("buttonStart"));
    EXPECT_FALSE(Visible("buttonBuy"));
    EXPECT_EQ(Object("previewUI")->GetComponent<engine::Image>()->texture(),
              menu->listPreviewSprite[4]);

    // Start-up has to write these defaults, not merely display them, because later reads rely on
    // the stored keys.
    EXPECT_EQ(PlayerProfile::GetInt("TypeGame"), 4);
    EXPECT_EQ(PlayerProfile::GetInt("Elo"), 1000);
    EXPECT_EQ(PlayerProfile::GetString("SkinBody0"), "OK");
    // The first level, index 0, is opened for all five types, while no current level is recorded
    // before one has been chosen.
    for (int type = 0; type < 5; ++type) {
        EXPECT_EQ(PlayerProfile::GetString("LevelMode" + std::to_string(type) + "0"), "OK");
        EXPECT_FALSE(Stored("CurrentLevel" + std::to_string(type)));
    }
    // Showing a missing value must not create it: the coin label reads 0 and the owned skin 0 is
    // in use, yet neither key exists.
    EXPECT_FALSE(Stored("Coin"));
    EXPECT_FALSE(Stored("IDSkinBody"));
}

TEST_F(MenuScene, TheRatingLineShowsTheLastChangeWithItsSign) {
    struct Case {
        int elo, result;
        const char* line;
    };
    // Zero counts as a gain and gets a plus. A negative change brings its own minus, so -12 must
    // give [-12], while 45 needs the plus added.
    for (Case c : {Case{988, -12, "ELO: 988[-12]"}, Case{1000, 0, "ELO: 1000[+0]"},
                   Case{1045, 45, "ELO: 1045[+45]"}}) {
        // Marks the rating as already set up; otherwise start-up would put its initial 1000 in
        // place of the 988 or 1045 written next.
        PlayerProfile::SetString("FirstElo", "OK");
        PlayerProfile::SetInt("Elo", c.elo);
        PlayerProfile::SetInt("ResultElo", c.result);
        StartMenu();
        EXPECT_EQ(TextOf("eloText"), c.line);
    }
}

TEST_F(MenuScene, TheRatePromptOpensAfterFiveRacesUnlessRefused) {
    struct Case {
        int races;
        const char* refused;
        bool opens;
        int countAfter;
    };
    // The limit is inclusive: 4 races do nothing, 5 open the prompt and set the counter back to 0.
    // A stored refusal wins even at 9 races and leaves the counter alone. Both keys are rewritten
    // per case because the profile carries over from the one before.
    for (Case c : {Case{4, "", false, 4}, Case{5, "", true, 0}, Case{9, "OK", false, 9}}) {
        UsedProfile();
        PlayerProfile::SetInt("CountRateGame", c.races);
        PlayerProfile::SetString("RateGame", c.refused);
        StartMenu();
        EXPECT_EQ(Visible("panelRateGame"), c.opens) << c.races << " races";
        EXPECT_EQ(PlayerProfile::GetInt("CountRateGame"), c.countAfter);
    }
}

TEST_F(MenuScene, RatePromptButtons) {
    UsedProfile();
    PlayerProfile::SetInt("CountRateGame", 5);
    StartMenu();
    // Postponing leaves RateGame empty, so the prompt may return after another five races;
    // agreeing stores OK, which stops it for good.
    Click("LaterRateGame");
    EXPECT_FALSE(Visible("panelRateGame"));
    EXPECT_EQ(PlayerProfile::GetString("RateGame"), "");

    // Opening the first prompt has already reset the counter to 0, so it needs raising again
    // before the second start.
    PlayerProfile::SetInt("CountRateGame", 5);
    StartMenu();
    Click("RateGame");
    EXPECT_FALSE(Visible("panelRateGame"));
    EXPECT_EQ(PlayerProfile::GetString("RateGame"), "OK");
    EXPECT_EQ(engine::Application::LastOpenedUrl(),
              "https://play.google.com/store/apps/details?id=com.avioragames.aviora");
}

TEST_F(MenuScene, TheCarouselGoesFromTheLastTypeBackToTheFirst) {
    UsedProfile();
    StartMenu();
    Click("ChangeTypeGame");
    // The default type 4 is the last one, so a single step wraps round: 4 to 0 and not to 5, which
    // would lie outside the preview list.
    EXPECT_EQ(PlayerProfile::GetInt("TypeGame"), 0);
    EXPECT_EQ(TextOf("nameTypeGame1"), "DASHING");
    EXPECT_EQ(TextOf("numberTypeGame"), "1");
    EXPECT_EQ(TextOf("nameTypeGame3"), "DASHING");
    EXPECT_EQ(TextOf("numberTypeGame2"), "1");
    EXPECT_EQ(Object("previewUI")->GetComponent<engine::Image>()->texture(),
              menu->listPreviewSprite[0]);
    // Five more presses make a full round, types 1, 2, 3, 4 and 0 again, so the wrap is met a
    // second time from a running menu.
    for (const char* label : {"JUMPING 1", "JUMPING 2", "FLYING 1", "FLYING 2", "DASHING"}) {
        Click("ChangeTypeGame");
        EXPECT_EQ(TextOf("nameTypeGame1"), label);
    }
}

TEST_F(MenuScene, BuyingWithExactlyThePriceSucceedsAndWithLessChangesNothing) {
    UsedProfile();
    // Skin 2 has no SkinBody2 entry, so it is not owned and the buy button takes the place of the
    // start button.
    PlayerProfile::SetInt("IDSkinBody", 2);
    PlayerProfile::SetInt("Coin", 99);
    StartMenu();
    ASSERT_TRUE(Visible("buttonBuy"));
    EXPECT_FALSE(Visible("buttonStart"));
    EXPECT_EQ(TextOf("priceText"), "100");

    // One coin short of the price: the balance and the skin must stay untouched, and the player is
    // told by both sound and message.
    Click("buttonBuy");
    EXPECT_EQ(PlayerProfile::GetInt("Coin"), 99);
    EXPECT_EQ(PlayerProfile::GetString("SkinBody2"), "");
    EXPECT_EQ(LastClick(), SoundManager::Instance->clickWrong);
    EXPECT_EQ(TextOf("messageText"), "NOT ENOUGH COINS");

    // The balance changes behind the running menu. The purchase has to read it from the profile at
    // the press, since a figure kept from start-up would still be 99 and be refused. Paying gives
    // 100 - 100 = 0.
    PlayerProfile::SetInt("Coin", 100);
    Click("buttonBuy");
    EXPECT_EQ(PlayerProfile::GetInt("Coin"), 0);
    EXPECT_EQ(TextOf("coinText"), "0");
    EXPECT_EQ(PlayerProfile::GetString("SkinBody2"), "OK");
    EXPECT_EQ(LastClick(), SoundManager::Instance->clickRight);
    EXPECT_TRUE(Visible("buttonStart"));
    EXPECT_FALSE(Visible("buttonBuy"));
}

TEST_F(MenuScene, APriceLabelThatIsNoNumberSellsNothing) {
    UsedProfile();
    PlayerProfile::SetInt("IDSkinBody", 1);
    PlayerProfile::SetInt("Coin", 500);
    StartMenu();
    // The price is taken from the label's text, so the whole text must be a number. The second
    // label holds two letters O: a parser that stops at the first bad character would read 1 there
    // and 100 in the third, and sell the skin out of the 500 coins.
    for (const char* label : {"", "1OO", "100 coins"}) {
        Object("priceText")->GetComponent<engine::Text>()->SetText(label);
        // Called directly instead of through Click, so nothing runs between writing the label and
        // reading it.
        menu->ButtonBuy();
        EXPECT_EQ(PlayerProfile::GetInt("Coin"), 500) << label;
        EXPECT_EQ(PlayerProfile::GetString("SkinBody1"), "") << label;
    }
}

TEST_F(MenuScene, TheTryButtonNeedsARewardedAdvertisementReady) {
    // No advertisement ever loads here, so only the flag written below opens the button.
    engine::Settings::Set("ads.forceError", "no network");
    UsedProfile();
    PlayerProfile::SetInt("IDSkinBody", 1);
    StartMenu();
    EXPECT_FALSE(Interactable("buttonTry"));
    // The menu looks at this flag while it runs, so a single frame is enough to open the button
    // without a restart.
    PlayerProfile::SetString("RequestRewardAds", "OK");
    Frames(1);
    EXPECT_TRUE(Interactable("buttonTry"));
    EXPECT_EQ(TextOf("buttonTryLabel"), "TRY");
    // Plants a reward mark left from an earlier advertisement. The press must clear it, or the old
    // 1 could be taken for the reward of the advertisement now being started.
    PlayerProfile::SetInt("VideoAdRewarded", 1);
    Click("buttonTry");
    EXPECT_EQ(PlayerProfile::GetInt("VideoAdRewarded"), 0);
    // An owned skin needs no trial.
    PlayerProfile::SetInt("IDSkinBody", 0);
    Frames(1);
    EXPECT_FALSE(Interactable("buttonTry"));
}

TEST_F(MenuScene, ATrialCountsDownFiveMinutesAndThenLocksTheSkinAgain) {
    UsedProfile();
    PlayerProfile::SetInt("IDSkinBody", 3);
    // A trial is stored as its start in seconds since midnight, here 36000. At 10:00:01 one of its
    // 300 seconds has passed, leaving 299, which is shown as 4:59.
    PlayerProfile::SetInt("TimeIDTry3", 10 * 3600);
    PlayerProfile::SetString("RequestRewardAds", "OK");
    // The menu comes up a minute before the stored start, and the trial must still be there when
    // the clock reaches 10:00:01.
    StartMenu(9, 59, 0);
    SetTime(10, 0, 1);
    EXPECT_EQ(TextOf("buttonTryLabel"), "4:59");
    EXPECT_TRUE(Visible("buttonStart"));
    EXPECT_FALSE(Visible("buttonBuy"));
    EXPECT_FALSE(Interactable("buttonTry"));
    // With 299 seconds gone one is left, and the seconds keep two digits: 0:01, not 0:1.
    SetTime(10, 4, 59);
    EXPECT_EQ(TextOf("buttonTryLabel"), "0:01");
    // The end is inclusive: at exactly 300 seconds the skin is locked again.
    SetTime(10, 5, 0);
    EXPECT_EQ(TextOf("buttonTryLabel"), "TRY");
    EXPECT_FALSE(Visible("buttonStart"));
    EXPECT_TRUE(Visible("buttonBuy"));
    // No trial is reported as -1, because 0 would be a valid start at midnight.
    EXPECT_EQ(PlayerProfile::GetTimeIDTry(3), -1);
    Frames(1);
    EXPECT_TRUE(Interactable("buttonTry")) << "ready for another trial a frame later";
}

TEST_F(MenuScene, WatchingTheRewardedAdvertisementStartsTheTrialOfTheSelectedSkin) {
    UsedProfile();
    PlayerProfile::SetInt("IDSkinBody", 4);
    StartMenu(9, 30, 0);
    // With no watching time required, the advertisement can be closed at once and still pays its
    // reward. The setting is in place before the AdManager is created.
    engine::Settings::Set("ads.rewardSeconds", "0");
    world->CreateObject("AdManager")->AddComponent<AdManager>();
    Frames(1);
    AdManager::Instance->RequestRewardAdNormal();
    // Loading takes an unknown number of frames. The limit of 600 keeps a failed load from hanging
    // the test, and the assertion below then reports it.
    for (int i = 0; i < 600 && !Interactable("buttonTry"); ++i) Frames(1);
    ASSERT_TRUE(Interactable("buttonTry")) << "the try button waits for a loaded advertisement";
    Click("buttonTry");
    ASSERT_TRUE(world->Find("adOverlay"));
    Click("adCloseButton");
    Seconds(1.1);
    int start = PlayerProfile::GetTimeIDTry(4);
    // The clock may tick between storing the start and reading the time here, hence the tolerance
    // of one second.
    EXPECT_NEAR(start, MenuManager::ReturnNowTimeBySecond(), 1);
    EXPECT_TRUE(Visible("buttonStart"));
    EXPECT_FALSE(Visible("buttonBuy"));
    // Splits the start into hour, minute and second and goes one second further. A start of 34200
    // gives 34200 / 3600 = 9, 570 % 60 = 30 and 0 + 1, so 9:30:01, with 4:59 left.
    world->clock().SetFixed(start / 3600, start / 60 % 60, start % 60 + 1);
    Frames(1);
    EXPECT_EQ(TextOf("buttonTryLabel"), "4:59");
}

TEST_F(MenuScene, TheAppOpenAdvertisementIsForPlayersWhoHaveStartedBeforeAndHaveAName) {
    struct Case {
        const char* what;
        bool startedBefore, named, shows;
    } cases[] = {
        {"the very first start", false, false, false},
        {"a first start with a name given beforehand", false, true, false},
        {"a later start that opens the name panel", true, false, false},
        {"a later start", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both flags are written for each case, since starting the menu changes the stored state
        // that the next case would otherwise inherit.
        PlayerProfile::SetFlag(ProfileKeys::FirstTypeGame, c.startedBefore);
        PlayerProfile::SetFlag(ProfileKeys::FirstPlayername, c.named);
        StartMenu();  // the app-open ad loads meanwhile
        EXPECT_EQ(Visible("panelEnterName"), !c.named);
        // Reloading within the same world keeps the advertisement loaded during the first visit.
        // In the second case this return must still show none, although the menu has been started
        // once by then.
        ASSERT_TRUE(world->LoadSceneNow("Menu"));  // back from a race: the ad is ready now
        Frames(2);
        EXPECT_EQ(Visible("adOverlay"), c.shows);
    }
}

TEST_F(MenuScene, TheBottomRowSitsAboveTheBannerAtEveryWindowShapeAndTakesItsOwnPresses) {
    struct Shape {
        int width, height;
    } shapes[] = {{1280, 720}, {720, 1280}, {2400, 1080}, {1920, 1080}};
    for (Shape shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
        UsedProfile();
        // The world is built by hand instead of through StartMenu because the screen size has to
        // be known before the scene is loaded and laid out.
        world = std::make_unique<engine::World>();
        world->input().SetScreenSize(shape.width, shape.height);
        world->clock().SetFixed(12, 0, 0);
        ASSERT_TRUE(world->LoadSceneNow("Menu"));
        Seconds(1.5);  // the banner is in, the fade is over
        engine::GameObject* strip = world->Find("adBannerStrip");
        ASSERT_NE(strip, nullptr);
        // Screen y grows upwards and the banner lies at the bottom, so its yMax is the line that
        // the lower edges of the controls must not cross.
        float bannerTop = strip->GetComponent<engine::RectTransform>()->ScreenRect().yMax();
        for (const char* name : {"ChangeFace", "buttonStart", "buttonTry", "swipeHintText"}) {
            engine::Rect r = Object(name)->GetComponent<engine::RectTransform>()->ScreenRect();
            EXPECT_GE(r.y, bannerTop) << name;
            EXPECT_LE(r.yMax(), shape.height) << name;
        }
        // The lower edge of PLAY is PLAY's.
        engine::Rect play =
            Object("buttonStart")->GetComponent<engine::RectTransform>()->ScreenRect();
        // Pressed by position, not by name, so the hit test decides who gets it. Two units above
        // the lower edge, anything overlapping the button would take the press and the mode panel
        // would stay shut.
        world->input().PointerDown({play.center().x, play.y + 2});
        world->input().PointerUp();
        Frames(2);
        EXPECT_TRUE(Visible("panelModeGame"));
        EXPECT_FALSE(Visible("adOverlay"));
    }
}

TEST_F(MenuScene, ATrialRunningIntoMidnightEndsThere) {
    UsedProfile();
    PlayerProfile::SetInt("IDSkinBody", 5);
    // The start is 86280, so the full 300 seconds would run to 86580, past the 86400 seconds of a
    // day.
    PlayerProfile::SetInt("TimeIDTry5", 23 * 3600 + 58 * 60);
    StartMenu(23, 58, 0);
    SetTime(23, 59, 59);
    // 23:59:59 is second 86399: 119 seconds are used and 181 remain, which is 3:01.
    EXPECT_EQ(TextOf("buttonTryLabel"), "3:01");
    EXPECT_TRUE(Visible("buttonStart"));
    // The time of day falls back to 0, making the elapsed time -86280. A bare test for less than
    // 300 would keep the trial open, so the change of day has to end it, after two of its five
    // minutes.
    SetTime(0, 0, 0);
    EXPECT_EQ(TextOf("buttonTryLabel"), "TRY");
    EXPECT_FALSE(Visible("buttonStart"));
    EXPECT_EQ(PlayerProfile::GetTimeIDTry(5), -1);
}

TEST_F(MenuScene, TheBackKeyOpensTheExitPanelOnceAndItsButtonsCloseOrQuit) {
    UsedProfile();
    StartMenu();
    // Emptied so that the clip found below can only come from this key press.
    SoundManager::Instance->audioSource->SetClip(nullptr);
    Key(engine::KeyCode::Escape);
    Frames(1);
    EXPECT_TRUE(Visible("panelExitGame"));
    EXPECT_EQ(LastClick(), SoundManager::Instance->clickRight);

    SoundManager::Instance->audioSource->SetClip(nullptr);
    Key(engine::KeyCode::Escape);
    Frames(2);
    EXPECT_TRUE(Visible("panelExitGame"));
    EXPECT_EQ(LastClick(), nullptr) << "the back key with the panel open does nothing";

    Click("buttonCloseExitGame");
    EXPECT_FALSE(Visible("panelExitGame"));
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    // The key works again once the panel is closed, so it was ignored because of the open panel
    // and not after a first use.
    Key(engine::KeyCode::Escape);
    Frames(1);
    Click("ExitGame");
    // Quitting is recorded as a request, so the test process goes on; TearDown withdraws it.
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

TEST_F(MenuScene, EveryPanelOpensFromItsButtonAndClosesAgain) {
    UsedProfile();
    // The rate prompt has no button that opens it, so the race counter brings it up and its
    // closing is checked first.
    PlayerProfile::SetInt("CountRateGame", 5);
    StartMenu();
    Click("LaterRateGame");
    struct Case {
        const char* open;
        const char* panel;
        const char* close;
    };
    for (Case c : {Case{"buttonStart", "panelModeGame", "buttonCloseModeGame"},
                   Case{"PanelSetting", "panelSetting", "buttonCloseSetting"},
                   Case{"PanelMoreGames", "panelMoreGames", "buttonCloseMoreGames"},
                   Case{"PanelEnterName", "panelEnterName", "buttonCancel"}}) {
        Click(c.open);
        EXPECT_TRUE(Visible(c.panel)) << c.open;
        // Opening this panel also raises the advertising popup on top, which has to go before the
        // panel's own close button is used.
        if (std::string(c.panel) == "panelMoreGames") Click("buttonClosePopupAds");
        Click(c.close);
        EXPECT_FALSE(Visible(c.panel)) << c.close;
    }
    // The level panel lies over the mode panel and closes back to it.
    Click("buttonStart");
    Click("PanelLevelMode");
    EXPECT_TRUE(Visible("panelLevelMode"));
    // The mode is stored as soon as the level panel opens, before a level is picked and without
    // leaving the menu.
    EXPECT_EQ(PlayerProfile::GetString("OfflineMode"), "Level");
    Click("buttonCloseLevelMode");
    EXPECT_FALSE(Visible("panelLevelMode"));
    EXPECT_TRUE(Visible("panelModeGame"));
    EXPECT_EQ(Scene(), "Menu");
}

TEST_F(MenuScene, EndlessWritesTheModeAndLoadsTheRaceAfterTheFade) {
    UsedProfile();
    // Without this flag start-up would put back type 4, and the type 0 stored next would be lost.
    // Scene numbers are one higher than types, so type 0 leads to Gameplay1.
    PlayerProfile::SetString("FirstTypeGame", "OK");
    PlayerProfile::SetInt("TypeGame", 0);
    StartMenu();
    Click("buttonStart");
    Click("buttonEndless");
    EXPECT_EQ(PlayerProfile::GetString("OfflineMode"), "Endless");
    auto* fade = Object("bgTranstation")->GetComponent<engine::Image>();
    EXPECT_TRUE(fade->enabled());
    // About halfway through the fade the menu is still loaded. The wide alpha range allows for
    // frame steps; at 1.1 seconds in total the fade is over and the race has replaced the menu.
    Seconds(0.5);
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_GT(fade->color().a, 0.3f);
    EXPECT_LT(fade->color().a, 0.7f);
    Seconds(0.6);
    EXPECT_EQ(Scene(), "Gameplay1");
}

TEST_F(MenuScene, ARaceSceneNotInTheBuildIsLoggedAndTheMenuStaysUsable) {
    // A build without the last online scene: leaving out the last one keeps every other scene's
    // build index (and so its game version) as it is.
    const std::string missing = "Gameplay5Multiplayer";
    SceneLeftOut leftOut(missing);
    UsedProfile();
    PlayerProfile::SetString("FirstTypeGame", "OK");
    PlayerProfile::SetInt("TypeGame", 4);
    StartMenu();
    engine::ClearRecentLog();
    Click("buttonStart");
    Click("buttonOnline4");
    EXPECT_EQ(PlayerProfile::GetInt("SizeRoom"), 4);
    Seconds(1.5);
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_FALSE(Object("bgTranstation")->GetComponent<engine::Image>()->enabled());
    EXPECT_EQ(TextOf("messageText"), "THIS MODE IS NOT AVAILABLE YET");
    bool logged = false;
    for (const std::string& line : engine::RecentLogLines())
        logged |= line.find(missing) != std::string::npos;
    EXPECT_TRUE(logged);
    Click("buttonCloseModeGame");
    Click("ChangeTypeGame");
    EXPECT_FALSE(Visible("panelModeGame"));
}

TEST_F(MenuScene, StoreLinksOpenTheirTableEntryAndIndicesOutsideItOpenNothingButClick) {
    UsedProfile();
    // Replaces entry 3 of the link table by a setting; entry 0 has none and falls back to its
    // built-in page.
    engine::Settings::Set("store.game.3", "org.example.sky");
    StartMenu();
    Click("PanelMoreGames");
    Click("buttonClosePopupAds");
    Click("buttonGame3");
    EXPECT_EQ(engine::Application::LastOpenedUrl(),
              "https://play.google.com/store/apps/details?id=org.example.sky");
    Click("buttonGame0");
    EXPECT_EQ(engine::Application::LastOpenedUrl(),
              "https://play.google.com/store/apps/details?id=com.avioragames.pebblepop");
    // Valid indices end at 56, so 57 is the first beyond them. The last address must remain that
    // of game 0, while the click sound still plays; the emptied clip proves it is new.
    for (int outside : {-1, 57, 1000}) {
        SoundManager::Instance->audioSource->SetClip(nullptr);
        menu->LinkToStore(outside);
        EXPECT_EQ(engine::Application::LastOpenedUrl(),
                  "https://play.google.com/store/apps/details?id=com.avioragames.pebblepop");
        EXPECT_EQ(LastClick(), SoundManager::Instance->clickRight) << outside;
    }
}

TEST_F(MenuScene, ThePopupRotatesThroughTheGamesFromFortySevenSkippingEighteen) {
    UsedProfile();
    struct Case {
        int stored;  // -1: fresh install
        int shown, next;
    };
    // The next index is one higher, except that 17 jumps over 18 to 19 and the last, 56, returns
    // to 0. The fresh case has to come first, because later ones leave the stored flag behind.
    for (Case c : {Case{-1, 47, 48}, Case{56, 56, 0}, Case{17, 17, 19}, Case{19, 19, 20}}) {
        if (c.stored >= 0) {
            PlayerProfile::SetString("FirstIDGamePopupAds", "OK");
            PlayerProfile::SetInt("IDGamePopupAds", c.stored);
        }
        StartMenu();
        Click("PanelMoreGames");
        ASSERT_TRUE(Visible("panelPopupAds"));
        // The next index is stored when the popup opens, so from here on the profile no longer
        // names the game on display.
        EXPECT_EQ(PlayerProfile::GetInt("IDGamePopupAds"), c.next) << c.shown;
        EXPECT_EQ(TextOf("nameGameText"), content::PromotedGameNames()[c.shown]);
        Click("buttonLinkToStore");
        // The link must follow the game shown: with 17 on screen the profile already says 19, and
        // the page opened has to be that of 17.
        EXPECT_EQ(engine::Application::LastOpenedUrl(),
                  StoreLinks::PageUrl(menu->storeLinks->GameId(c.shown)));
    }
}
