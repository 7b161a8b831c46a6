// Advertisements over a running "FLYING 1" race, played in-process: a full-screen ad holds the
// race while it is up (no health drains, nothing moves, the finger on the screen flies nothing)
// and the race goes on when the ad closes.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ads/AdOverlay.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardedAd.h"
#include "engine/app/Settings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQueries.h"
#include "game/ads/AdManager.h"
#include "game/types/TypesFixture.h"
#include "game/types/flying/Bird4.h"

using namespace game;

namespace {

// Checks how ads share the screen and the finger with a running race. FlyAHoldingBird starts a
// race with the left half pressed and both full-screen ads ready; the tests then show an ad or the
// banner, step frames and compare the bird's state before and after. The finger stays down from
// one step to the next, so a test lets go with Up before it begins a fresh press. TearDown clears
// the ad length that the helper sets, so it does not carry over into other tests.
class AdsOverARace : public testing_support::TypesFixture {
  protected:
    Bird4* bird = nullptr;

    void TearDown() override {
        TypesFixture::TearDown();
        engine::Settings::Set("ads.rewardSeconds", "");
    }
    // A "FLYING 1" race in the air, the left half held; its start loaded both full-screen ads.
    void FlyAHoldingBird() {
        // Zero seconds lets the rewarded ad be closed without sitting through it.
        engine::Settings::Set("ads.rewardSeconds", "0");
        StartScene("Gameplay4");
        bird = Find<Bird4>();
        ASSERT_NE(bird, nullptr);
        Down(300, 600);
        Seconds(1.5);
        ASSERT_EQ(bird->statusPlayer, Bird::StatusPlayer::Playing);
        // Health already below 100 proves the drain is running, so an unchanged value under an ad
        // later means the ad held it.
        ASSERT_LT(bird->hp, 100.f);
        ASSERT_TRUE(AdManager::interstitialAd && AdManager::interstitialAd->CanShowAd());
        ASSERT_TRUE(AdManager::rewardedAd && AdManager::rewardedAd->CanShowAd());
    }
};

}  // namespace

TEST_F(AdsOverARace, AFullScreenAdHoldsTheRaceUntilItCloses) {
    // The lambdas read the static ad pointers when called, not when the table is built, so each
    // case shows the ad loaded by its own race.
    struct Case {
        const char* ad;
        std::function<void()> show;
    } cases[] = {
        {"interstitial", [] { AdManager::interstitialAd->Show(); }},
        {"rewarded", [] { AdManager::Instance->ShowRewardAdNormal(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ad);
        FlyAHoldingBird();
        c.show();
        Frames(1);
        ASSERT_TRUE(Visible("adOverlay"));
        // Taken one frame after the ad came up, so the exact comparisons below cover only time
        // spent under it.
        float hp = bird->hp, survived = bird->timeSurvival;
        engine::Vector3 at = bird->transform().position();
        float clock = engine::Time::time();
        Seconds(3);  // still holding the left half under the ad
        EXPECT_EQ(bird->hp, hp) << "no health drains under the ad";
        EXPECT_EQ(bird->timeSurvival, survived);
        EXPECT_EQ(bird->transform().position(), at) << "nothing moves";
        EXPECT_EQ(engine::Time::time(), clock) << "no game time passes";

        // Let go while the ad still covers the race; once it closes, the bird must not go on
        // flying left from the old hold.
        Up();
        Frames(1);
        ASSERT_TRUE(engine::ClickByName(*world, "adCloseButton"));
        Frames(2);
        ASSERT_FALSE(Visible("adOverlay"));
        Seconds(1);
        // The 3 s under the ad must not count: from 1.5 survived the bird should reach about 2.5,
        // not 5.5. The tolerance covers the two extra frames after the click, about 0.03 s.
        EXPECT_NEAR(bird->timeSurvival, survived + 1.f, 0.05f) << "the race goes on";
        EXPECT_LT(bird->hp, hp);
        EXPECT_FALSE(bird->isFlyingLeft) << "the half held before the ad was let go meanwhile";
    }
}

TEST_F(AdsOverARace, APressBegunUnderTheAdNeverReachesTheBird) {
    FlyAHoldingBird();
    Up();
    Seconds(0.5);
    AdManager::interstitialAd->Show();
    Frames(1);
    ASSERT_TRUE(Visible("adOverlay"));
    Down(300, 600);  // a finger put down on the ad and still held after it has gone
    Seconds(0.5);
    // Closed from code so that the finger stays down while the ad goes away.
    world->FindObjectOfType<engine::ads::AdOverlay>()->Close();
    Frames(1);
    ASSERT_FALSE(Visible("adOverlay"));
    Seconds(0.5);
    EXPECT_FALSE(bird->isFlyingLeft) << "the finger on the ad flies nothing";
    Up();
    Frames(1);
    Down(300, 600);
    Frames(2);
    EXPECT_TRUE(bird->isFlyingLeft) << "a new press flies again";
}

TEST_F(AdsOverARace, OnlyADeliberateTapOnTheBannerOpensIt) {
    FlyAHoldingBird();
    Up();
    AdManager::Instance->RequestBannerAd();
    Seconds(1);
    engine::GameObject* strip = world->Find("adBannerStrip");
    ASSERT_NE(strip, nullptr);
    engine::Rect banner = strip->GetComponent<engine::RectTransform>()->ScreenRect();
    // Keeps the banner low enough that the press at height 500 further down really begins above
    // it.
    ASSERT_LT(banner.yMax(), 200.f);
    const engine::Vector2 onBanner{300, banner.y + banner.height / 2};
    // All cases share one race and one banner. The tap comes last because it opens the overlay,
    // which nothing here closes again.
    struct Case {
        const char* press;
        std::function<void()> play;
        bool opens;
    } cases[] = {
        {"a hold of the left half's bottom",
         [&] {
             Down(onBanner.x, onBanner.y);
             Seconds(1);
             Up();
         },
         false},
        {"a drag along the banner",
         [&] {
             Down(onBanner.x, onBanner.y);
             Frames(2);
             Move(onBanner.x + 200, onBanner.y);
             Frames(2);
             Up();
         },
         false},
        {"a press begun above the banner",
         [&] {
             Down(onBanner.x, 500);
             Frames(2);
             Move(onBanner.x, onBanner.y);
             Frames(1);
             Up();
         },
         false},
        {"a tap on the banner",
         [&] {
             Down(onBanner.x, onBanner.y);
             Frames(3);
             Up();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        c.play();
        Frames(2);
        EXPECT_EQ(Visible("adOverlay"), c.opens);
    }
}
