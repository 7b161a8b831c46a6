// The ad manager against the house network: the interstitial's minute-of-the-hour rule, the
// skin-trial reward and its timing, the ready flag for the try button, failed loads, the
// app-open ad of a run, the banner, the verbatim log lines of each format and the survivor rule.
#include <gtest/gtest.h>

#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardedAd.h"
#include "engine/time/Time.h"
#include "game/birds/Bird.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/GameManagerGameplay1.h"
#include "tests/game/ads/AdManagerFixture.h"

namespace ads_test {
namespace {

using game::AdManager;
using game::Bird;
using game::GameManagerGameplay1;
using game::PlayerProfile;
namespace Keys = game::ProfileKeys;
using Lines = std::vector<std::string>;

// Drives the ad manager through its public calls, one 1/60 s frame at a time, and judges it by
// what is on screen, in the log and in the profile. The usual path is to start a scene at a chosen
// time, request an ad, run a second so the load lands, move the clock, drop the log so far, then
// show the ad and check. The order matters, because a show before the load lands is refused and
// undropped log lines would spoil exact comparisons. Ads are held in static members of the
// manager, so tests that loop over cases call NewRun for each one.
struct Clock {
    int hour, minute, second;
};

class AdManagerTest : public AdManagerFixture {
  protected:
    // Only moves the clock and runs no frame. Callers that need the manager to see the new time in
    // its per-frame work run a frame afterwards.
    void SetClock(Clock c) { world->clock().SetFixed(c.hour, c.minute, c.second); }
    std::string ReadyFlag() { return PlayerProfile::GetString(Keys::RequestRewardAds); }
    // Frames until the ready flag reads `value` (at most `limit`).
    int FramesUntilReadyFlag(const std::string& value, int limit = 200) {
        // The flag is read before each frame, so a flag that already matches gives 0. A result
        // equal to the limit normally means the value never came, which is why callers check an
        // upper bound far below 200.
        int frames = 0;
        while (ReadyFlag() != value && frames < limit) {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    // A loaded rewarded ad with its close button usable at once.
    void LoadRewarded() {
        // Must come after StartAt, since ads() needs a live manager, and after any NewRun, which
        // puts this setting back to its default.
        engine::Settings::Set("ads.rewardSeconds", "0");
        ads().RequestRewardAdNormal();
        Seconds(1);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(AdManager::rewardedAd && AdManager::rewardedAd->CanShowAd());
    }
};

// The rule compares minute numbers, not elapsed time: an ad shows when the distance between the
// two minutes is at least maxTime. From 10:59:30 to 11:00:05 only 35 seconds pass, but the
// distance from 59 to 0 is 59, so even maxTime 2 lets the ad through.
TEST_F(AdManagerTest, AnInterstitialWaitsForAnotherMinuteOfTheHourWithoutWrapping) {
    struct Case {
        Clock start, request;
        int maxTime;
        bool shown;
    };
    for (Case c : {
             Case{{10, 20, 30}, {10, 20, 59}, 1, false},  // same minute as at start-up
             Case{{10, 20, 30}, {10, 21, 0}, 1, true},    // the next minute
             Case{{10, 59, 30}, {11, 0, 5}, 1, true},     // 59 -> 0 counts as 59
             Case{{10, 59, 30}, {11, 0, 5}, 2, true},     // ... not as 1
             Case{{10, 0, 10}, {10, 59, 0}, 1, true},
             Case{{10, 20, 30}, {10, 21, 0}, 2, false},
             Case{{10, 20, 30}, {10, 22, 0}, 2, true},
         }) {
        SCOPED_TRACE(std::to_string(c.start.minute) + " -> " + std::to_string(c.request.minute) +
                     ", maxTime " + std::to_string(c.maxTime));
        NewRun();
        StartAt(c.start.hour, c.start.minute, c.start.second);
        ads().maxTime = c.maxTime;
        ads().RequestInterstitialAd();
        Seconds(1);
        // Moved only after the load has landed, so the second spent loading does not shift the
        // requested time. In the first case one frame after 10:20:59 is still minute 20, so the
        // distance stays 0.
        SetClock(c.request);
        Frames(1);
        // Drops the start-up and loading lines, so whatever is logged next comes from the show
        // call.
        NewLog();
        ads().ShowInterstitialAd();
        Frames(1);
        Lines log = NewLog();
        EXPECT_EQ(Visible("adOverlay"), c.shown);
        if (c.shown) {
            EXPECT_EQ(log.front(), "Showing interstitial ad.");
            // A shown ad makes its own minute the new starting point for the rule.
            EXPECT_EQ(ads().firstTime, c.request.minute);
        } else {
            // The streamed message is evaluated only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(log.empty()) << "refused silently, not " << log.front();
        }
    }
}

// The ad shown at 10:21:00 moves the starting minute to 21. At 10:21:50 the distance is 0 and a
// loaded ad is still refused; at 10:22:00 it is 1 and the same ad shows.
TEST_F(AdManagerTest, TwoRaceEntriesInOneMinuteAfterAnInterstitialShowAtMostOne) {
    StartAt(10, 20, 30);
    ads().RequestInterstitialAd();
    Seconds(1);
    SetClock({10, 21, 0});
    Frames(1);
    ads().ShowInterstitialAd();
    Click("adCloseButton");
    EXPECT_FALSE(AdManager::interstitialAd->CanShowAd()) << "closing loads nothing new";

    ads().RequestInterstitialAd();  // the next race start replaces the shown one
    Seconds(1);
    // Proves that an ad is ready, so the refusal below can only come from the minute rule.
    ASSERT_TRUE(AdManager::interstitialAd->CanShowAd());
    SetClock({10, 21, 50});
    Frames(1);
    ads().ShowInterstitialAd();
    Frames(1);
    EXPECT_FALSE(Visible("adOverlay"));

    SetClock({10, 22, 0});
    Frames(1);
    NewLog();
    ads().ShowInterstitialAd();
    EXPECT_TRUE(Visible("adOverlay"));
    // Read before another frame runs, so the opened and impression lines, which arrive with later
    // frames, are not in the list yet.
    EXPECT_EQ(NewLog(), (Lines{"Showing interstitial ad."}));
}

TEST_F(AdManagerTest, ABirdsEndShowsTheInterstitialOfflineOnlyOnlineTheRaceGoesOn) {
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "offline");
        NewRun();
        // Registered again on each pass because the scene builder captures `online` by value. The
        // scene is built later, when it is loaded.
        scenes.Register("Race", [online](engine::World& w) {
            w.CreateObject("AdManager")->AddComponent<AdManager>();
            auto* race = w.CreateObject("GameManager")->AddComponent<GameManagerGameplay1>();
            race->SetEnabled(false);  // only its network status takes part
            race->statusNetwork = online ? GameManagerGameplay1::StatusNetwork::Online
                                         : GameManagerGameplay1::StatusNetwork::Offline;
        });
        // StartAt would load "Menu", so its steps are done by hand here. The clock is set before
        // the load because the manager's starting minute comes from its start-up.
        world->clock().SetFixed(10, 20, 30);
        ASSERT_TRUE(world->LoadSceneNow("Race"));
        Frames(1);
        ads().RequestInterstitialAd();
        Seconds(1);
        SetClock({10, 21, 0});
        Frames(1);
        // The minute has moved on and an ad is loaded, so the network status alone decides between
        // the two passes.
        Bird::ShowInterstitial();
        Frames(1);
        EXPECT_EQ(Visible("adOverlay"), !online);
    }
}

TEST_F(AdManagerTest, AnInterstitialNotLoadedIsNotReady) {
    StartAt(10, 20, 30);
    // Moves to the next minute so that the minute rule would allow a show, leaving the absent ad
    // as the only reason to refuse.
    SetClock({10, 21, 0});
    Frames(1);
    NewLog();
    ads().ShowInterstitialAd();
    EXPECT_EQ(NewLog(), (Lines{"Interstitial ad is not ready yet."}));
}

TEST_F(AdManagerTest, TheSkinTrialStartsWithTheClockReadAfterTheOneSecondWait) {
    // A stored 0 makes the reward a skin trial, and the body skin id, 3 here, says which skin gets
    // it. Other tests store 1 to get the coin reward instead.
    PlayerProfile::SetInt(Keys::VideoAdRewarded, 0);
    PlayerProfile::SetInt(Keys::IDSkinBody, 3);
    StartAt(9, 50, 0);
    LoadRewarded();
    ads().ShowRewardAdNormal();
    // Set while the ad is up, so the close happens just before the hour. The clock runs on with
    // the frames: 09:59:59 is 35999 seconds into the day, and one second later it is 36000.
    SetClock({9, 59, 59});
    Click("adCloseButton");  // closes at 09:59:59 and 2 frames
    // Click has already run 2 frames, so this makes 59, one short of the 60-frame wait. The 3
    // frames further down make 62 and carry it past the end.
    Frames(57);
    EXPECT_EQ(PlayerProfile::GetTimeIDTry(3), game::ProfileValues::NoTrial)
        << "nothing before the wait is over";
    Frames(3);
    EXPECT_EQ(PlayerProfile::GetTimeIDTry(3), 36000) << "10:00:00, not 09:59:59";
    EXPECT_EQ(PlayerProfile::GetTimeIDTry(0), game::ProfileValues::NoTrial);
}

// The wait before the reward counts scaled time. With the scale at 0, 180 frames bring nothing;
// back at 1, 60 frames are enough.
TEST_F(AdManagerTest, TheRewardWaitsForGameTime) {
    PlayerProfile::SetInt(Keys::VideoAdRewarded, 0);
    StartAt(12, 0, 0);
    LoadRewarded();
    ads().ShowRewardAdNormal();
    engine::Time::SetTimeScale(0.f);
    Click("adCloseButton");
    Seconds(3);
    EXPECT_EQ(PlayerProfile::GetTimeIDTry(0), game::ProfileValues::NoTrial);
    // The time scale is set through a static call rather than on this world, and the wait can
    // finish only once it is running again.
    engine::Time::SetTimeScale(1.f);
    Seconds(1);
    EXPECT_NE(PlayerProfile::GetTimeIDTry(0), game::ProfileValues::NoTrial);
}

TEST_F(AdManagerTest, CoinsTimesFiveOutsideARaceChangeNothingButTheNextAdIsRequested) {
    PlayerProfile::SetInt(Keys::VideoAdRewarded, 1);
    PlayerProfile::SetInt(Keys::Coin, 100);
    StartAt(12, 0, 0);
    LoadRewarded();
    ads().ShowRewardAdNormal();
    Click("adCloseButton");
    NewLog();
    // The second covers the wait after closing, at the end of which the next ad is requested. Its
    // load needs another second, so readiness is checked only after the next Seconds(1).
    Seconds(1);
    EXPECT_EQ(PlayerProfile::GetInt(Keys::Coin), 100);
    EXPECT_EQ(NewLog(), (Lines{"Loading the rewarded ad."}));
    Seconds(1);
    EXPECT_TRUE(AdManager::rewardedAd->CanShowAd());
}

TEST_F(AdManagerTest, TheReadyFlagFollowsTheRewardedAdWithinATenthOfASecond) {
    PlayerProfile::SetString(Keys::RequestRewardAds, "OK");  // stale, from an earlier run
    StartAt(12, 0, 0);
    // The first frame of a run already clears a leftover "OK", before any ad has been requested.
    EXPECT_EQ(ReadyFlag(), "");
    ads().RequestRewardAdNormal();
    int toReady = FramesUntilReadyFlag("OK");
    EXPECT_GE(toReady, 60) << "not before the load lands, 1 s on";
    // A tenth of a second is 6 frames, and one more allows for where the load lands between two
    // checks of the flag. A timeout would return 200 and fail here.
    EXPECT_LE(toReady, 60 + 7);

    engine::Settings::Set("ads.rewardSeconds", "0");
    ads().ShowRewardAdNormal();
    // Half a second is about five checks of the flag, so an "OK" that survives shows that checking
    // is held.
    Frames(30);
    EXPECT_EQ(ReadyFlag(), "OK") << "the game, and the flag with it, is held while the ad is up";
    Click("adCloseButton");
    // Click has run 2 frames since the close, so the count starts from there.
    EXPECT_LE(FramesUntilReadyFlag(""), 7);
    Frames(30);
    EXPECT_EQ(ReadyFlag(), "");
}

TEST_F(AdManagerTest, AFailedLoadIsLoggedAndNotRetried) {
    struct Case {
        const char* format;
        void (AdManager::*request)();
        const char* failure;
        const char* loading;
    };
    for (Case c : {
             Case{"rewarded", &AdManager::RequestRewardAdNormal,
                  "Rewarded ad failed to load an ad with error : Offline",
                  "Loading the rewarded ad."},
             Case{"interstitial", &AdManager::RequestInterstitialAd,
                  "interstitial ad failed to load an ad with error : Offline",
                  "Loading the interstitial ad."},
         }) {
        SCOPED_TRACE(c.format);
        NewRun();
        StartAt(12, 0, 0);
        // Set after StartAt, because NewRun clears it and because the app-open load that begins at
        // start-up is not the one under test.
        engine::Settings::Set("ads.forceError", "Offline");
        (ads().*c.request)();
        Seconds(1);
        Lines log = NewLog();
        EXPECT_EQ(Count(log, c.failure), 1);
        // The error is lifted before the five-second wait, so a retry would meet a working network
        // and show up as a new loading line.
        engine::Settings::Set("ads.forceError", "");
        Seconds(5);
        EXPECT_EQ(Count(NewLog(), c.loading), 0) << "no retry";
        // These pointers are static. In the second case this also relies on NewRun having dropped
        // the rewarded ad that the first case loaded at its end.
        EXPECT_FALSE(AdManager::rewardedAd);
        EXPECT_FALSE(AdManager::interstitialAd);
        EXPECT_EQ(ReadyFlag(), "");

        (ads().*c.request)();  // the next menu or race start tries again
        Seconds(1);
        EXPECT_TRUE(AdManager::rewardedAd || AdManager::interstitialAd);
    }
}

// The manager requests this ad by itself at start-up, so the test never asks for one. The loaded
// ad outlives the change of scene and is used by the second show.
TEST_F(AdManagerTest, TheAppOpenAdLoadsOncePerRunAndShowsAtMostOnce) {
    StartAt(12, 0, 0);
    ads().ShowAppOpenAd();  // the first menu start comes before the load lands
    Seconds(1);
    Lines log = NewLog();
    EXPECT_EQ(Count(log, "Loading the app open ad."), 1);
    EXPECT_EQ(Count(log, "App open ad is not ready yet."), 1);

    ASSERT_TRUE(world->LoadSceneNow("Menu"));  // back from a race
    ads().ShowAppOpenAd();
    EXPECT_TRUE(Visible("adOverlay"));
    Click("adCloseButton");
    ASSERT_TRUE(world->LoadSceneNow("Menu"));
    ads().ShowAppOpenAd();
    Seconds(2);
    log = NewLog();
    EXPECT_EQ(Count(log, "Showing app open ad."), 1);
    EXPECT_EQ(Count(log, "App open ad full screen content closed."), 1);
    // Comes from the third show, which finds the ad already used. The line from the first show was
    // taken with the earlier log.
    EXPECT_EQ(Count(log, "App open ad is not ready yet."), 1);
    EXPECT_EQ(Count(log, "Loading the app open ad."), 0) << "a shown app-open ad is not replaced";
    EXPECT_FALSE(Visible("adOverlay"));
}

TEST_F(AdManagerTest, AFailedAppOpenLoadLeavesTheRunWithout) {
    // Has to be set before StartAt, since the app-open load begins during start-up.
    engine::Settings::Set("ads.forceError", "Offline");
    StartAt(12, 0, 0);
    Seconds(1);
    engine::Settings::Set("ads.forceError", "");
    ads().ShowAppOpenAd();
    Seconds(3);
    Lines log = NewLog();
    EXPECT_EQ(Count(log, "app open ad failed to load an ad with error : Offline"), 1);
    EXPECT_EQ(Count(log, "App open ad is not ready yet."), 1);
    EXPECT_EQ(Count(log, "Loading the app open ad."), 1);
}

// The whole log is compared, so wording, order and the absence of extra lines all count. The
// rewarded ad has no "Showing" line, and its reward line comes before the closing one.
TEST_F(AdManagerTest, EachFormatLogsItsEventsInItsOwnWords) {
    struct Case {
        const char* name;
        void (AdManager::*request)();
        void (AdManager::*show)();
        Lines expected;
    };
    for (Case c : {
             Case{"interstitial",
                  &AdManager::RequestInterstitialAd,
                  &AdManager::ShowInterstitialAd,
                  {"Showing interstitial ad.", "Interstitial ad full screen content opened.",
                   "Interstitial ad recorded an impression.", "Interstitial ad paid 0 USD.",
                   "Interstitial ad was clicked.", "Interstitial ad full screen content closed."}},
             Case{"rewarded",
                  &AdManager::RequestRewardAdNormal,
                  &AdManager::ShowRewardAdNormal,
                  {"Rewarded ad full screen content opened.", "Rewarded ad recorded an impression.",
                   "Rewarded ad paid 0 USD.", "Rewarded ad was clicked.",
                   "Rewarded ad rewarded the user. Type: reward, amount: 1.",
                   "Rewarded ad full screen content closed."}},
             Case{"app open",
                  nullptr,
                  &AdManager::ShowAppOpenAd,
                  {"Showing app open ad.", "App open ad full screen content opened.",
                   "App open ad recorded an impression.", "App open ad paid 0 USD.",
                   "App open ad was clicked.", "App open ad full screen content closed."}},
         }) {
        SCOPED_TRACE(c.name);
        NewRun();
        // Set after NewRun, which would otherwise put the default back and keep the rewarded ad
        // from closing at once.
        engine::Settings::Set("ads.rewardSeconds", "0");
        StartAt(12, 0, 0);
        // The app-open case has no request of its own, because StartAt has already begun that
        // load.
        if (c.request) (ads().*c.request)();
        Seconds(1);
        // Five minutes on satisfies the interstitial's minute rule; the other formats go through
        // the same steps.
        SetClock({12, 5, 0});
        Frames(1);
        NewLog();
        (ads().*c.show)();
        Frames(1);
        Click("adPromoButton");
        Click("adCloseButton");
        // Only a few frames have passed since the close, well short of the one-second wait, so the
        // rewarded case has not logged its next load yet.
        EXPECT_EQ(NewLog(), c.expected);
    }
}

// The view is kept across scene loads: a second request reuses it but loads a new ad, hence one
// creation line against two of each load event.
TEST_F(AdManagerTest, TheBannerViewIsMadeOnceAndEachEventLogsOneLine) {
    StartAt(12, 0, 0);
    ads().RequestBannerAd();
    Seconds(1);
    ASSERT_TRUE(world->LoadSceneNow("Menu"));  // the next menu start
    ads().RequestBannerAd();
    Seconds(1);
    Frames(1);  // the impression follows the fill by a frame
    Lines log = NewLog();
    EXPECT_EQ(Count(log, "Creating banner view"), 1);
    EXPECT_EQ(Count(log, "Loading banner ad."), 2);
    EXPECT_EQ(Count(log, "Banner view recorded an impression."), 2);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                // rfind with position 0 matches only at the start of the line, so
                                // this tests the prefix and leaves the response text after it
                                // open.
                                return line.rfind("Banner view loaded an ad with response : ", 0) ==
                                       0;
                            }),
              2);
    ASSERT_TRUE(Visible("adBannerStrip"));
    // The banner spans the full screen width that NewRun sets.
    EXPECT_EQ(AdManager::_bannerView->size().width, 1920);

    Click("adBannerStrip");
    Click("adCloseButton");
    ads().DestroyBanner();
    Frames(1);
    EXPECT_EQ(NewLog(),
              (Lines{"Banner view was clicked.", "Banner view full screen content opened.",
                     "Banner view full screen content closed.", "Destroying banner ad."}));
    EXPECT_FALSE(Visible("adBanner"));
    EXPECT_FALSE(AdManager::_bannerView);
}

TEST_F(AdManagerTest, ABannerLoadFailureIsLogged) {
    engine::Settings::Set("ads.forceError", "Offline");
    StartAt(12, 0, 0);
    ads().RequestBannerAd();
    Seconds(1);
    EXPECT_EQ(Count(NewLog(), "Banner view failed to load an ad with error : Offline"), 1);
}

TEST_F(AdManagerTest, OneManagerPerRunItsReadyFlagClearedWhenTheAppQuits) {
    StartAt(12, 0, 0);
    AdManager* first = &ads();
    LoadRewarded();
    // Gives the flag, checked every tenth of a second, time to pick up the loaded ad.
    Frames(7);
    EXPECT_EQ(ReadyFlag(), "OK");

    ASSERT_TRUE(world->LoadSceneNow("Menu"));  // brings a second copy, which goes at once
    EXPECT_EQ(world->FindObjectsOfType<AdManager>(true).size(), 1u);
    EXPECT_EQ(&ads(), first);
    // Checked before another frame runs, so the surviving manager has no chance to write the flag
    // again and hide a change made by the copy.
    EXPECT_EQ(ReadyFlag(), "OK") << "the copy that went wrote nothing";
    Frames(1);
    EXPECT_TRUE(AdManager::rewardedAd->CanShowAd());

    world->NotifyApplicationQuit();
    EXPECT_EQ(ReadyFlag(), "");
}

// Frames keep running while the app is paused, yet the time scale stays at 0 through all ten. The
// sequence ends within one frame of the app resuming and puts the scale back to 1.
TEST_F(AdManagerTest, ThePauseSequenceHoldsTimeWhileTheAppIsPaused) {
    StartAt(12, 0, 0);
    world->NotifyApplicationPause(true);
    NewLog();
    ads().StartPause();
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    Frames(10);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    world->NotifyApplicationPause(false);
    Frames(1);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(NewLog(), (Lines{"Inside PauseGame()", "Done with my pause"}));
}

}  // namespace
}  // namespace ads_test
