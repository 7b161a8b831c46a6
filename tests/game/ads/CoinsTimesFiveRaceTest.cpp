// The coins x5 offer of a finished "DASHING" race, played in-process: the bird dies, the result
// panel's x5 handler runs, the rewarded ad is sat through and closed, and the race pays five times
// its coins once.
#include <gtest/gtest.h>

#include "engine/ads/RewardedAd.h"
#include "engine/app/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQueries.h"
#include "game/RaceFixture.h"
#include "game/ads/AdManager.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/types/dashing/Bird1.h"

using namespace game;

namespace {

class CoinsTimesFiveRace : public testing_support::RaceFixture {
  protected:
    Bird1* bird = nullptr;
    GameManagerGameplay1* race = nullptr;

    void TearDown() override {
        RaceFixture::TearDown();
        engine::Settings::Set("ads.rewardSeconds", "");
    }

    // An Endless race whose bird has hit the ground; the rewarded ad of the race start is loaded.
    void FinishRace() {
        PlayerProfile::SetString(ProfileKeys::OfflineMode, "Endless");
        Start("Gameplay1");
        // Every scene is to hold the ad manager; until this one does, the test brings it.
        if (!world->FindObjectOfType<AdManager>(true))
            world->CreateObject("AdManager")->AddComponent<AdManager>();
        Frames(1);
        bird = Find<Bird1>();
        race = GameManagerGameplay1::Instance.Get();
        ASSERT_NE(bird, nullptr);
        ASSERT_NE(race, nullptr);
        ASSERT_NE(AdManager::Instance.Get(), nullptr);
        if (!AdManager::rewardedAd) AdManager::Instance->RequestRewardAdNormal();
        Tap();
        Seconds(4);  // one hop, then down to the ground
        ASSERT_EQ(bird->statusPlayer, Bird::StatusPlayer::End);
        ASSERT_TRUE(AdManager::rewardedAd && AdManager::rewardedAd->CanShowAd());
    }
    // The result panel's x5 button, then the rewarded ad watched to its end and closed.
    void WatchForCoinsTimesFive() {
        race->WatchAdsX5Coin();
        // The handler's own call to the ad manager; a second show of the same ad does nothing.
        AdManager::Instance->ShowRewardAdNormal();
        Frames(1);
        ASSERT_TRUE(Visible("adPanel"));
        ASSERT_FALSE(world->Find("adCloseButton")->GetComponent<engine::Button>()->interactable());
        Seconds(5);
        ASSERT_TRUE(world->Find("adCloseButton")->GetComponent<engine::Button>()->interactable());
        ASSERT_TRUE(engine::ClickByName(*world, "adCloseButton"));
        Frames(2);
        ASSERT_FALSE(Visible("adOverlay"));
    }
};

}  // namespace

TEST_F(CoinsTimesFiveRace, TheWatchedAdPaysFiveTimesTheRaceOnce) {
    FinishRace();
    int c = bird->coin;
    ASSERT_GT(c, 0);
    ASSERT_EQ(PlayerProfile::GetInt(ProfileKeys::Coin), c) << "the race paid once already";

    WatchForCoinsTimesFive();
    EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::VideoAdRewarded), 1);
    Frames(58);
    EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::Coin), c) << "paid after 1 s of game time";
    Frames(2);
    EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::Coin), 5 * c);
    EXPECT_EQ(bird->coin, 5 * c);
    EXPECT_EQ(TextOf("coinEndGameText"), std::to_string(5 * c));
    EXPECT_EQ(TextOf("coinEndGameLevelModeText"), std::to_string(5 * c));

    Seconds(2);  // the next rewarded ad, requested after the reward, is in
    ASSERT_TRUE(AdManager::rewardedAd && AdManager::rewardedAd->CanShowAd());
    WatchForCoinsTimesFive();
    Seconds(2);
    EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::Coin), 5 * c) << "a race is multiplied once";
    EXPECT_EQ(bird->coin, 5 * c);
    EXPECT_EQ(TextOf("coinEndGameText"), std::to_string(5 * c));
}

TEST_F(CoinsTimesFiveRace, TwelveRaceCoinsOfAHundredOwnedLeaveAHundredAndFortyEight) {
    FinishRace();
    bird->coin = 12;
    PlayerProfile::SetInt(ProfileKeys::Coin, 100);  // the 12 included
    WatchForCoinsTimesFive();
    Seconds(1);
    EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::Coin), 148);
    EXPECT_EQ(TextOf("coinEndGameText"), "60");
}

TEST_F(CoinsTimesFiveRace, TheLevelOfferWaitsAMomentAwayFromTheMiddleAndGoesOnceItHasPaid) {
    engine::Settings::Set("ads.rewardSeconds", "0");
    PlayerProfile::SetString(ProfileKeys::OfflineMode, "Level");
    Start("Gameplay1");
    Frames(1);
    Tap();
    for (int i = 0; i < 300 && !Visible("endGameLevelModePanel"); ++i) Frames(1);
    ASSERT_TRUE(Visible("endGameLevelModePanel"));
    bird = Find<Bird1>();
    int c = bird->coin;
    ASSERT_GT(c, 0);
    auto* button = Object("buttonX5CoinLevel")->GetComponent<engine::Button>();
    engine::Rect place = button->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_FALSE(place.Contains({960, 540})) << "off the middle of the screen";

    // Still pressing from the race: the press lands on the offer before it takes presses.
    world->input().PointerDown(place.center());
    Frames(1);
    EXPECT_FALSE(button->interactable());
    Seconds(1.2);
    EXPECT_TRUE(button->interactable()) << "a moment later it does";
    world->input().PointerUp();
    Frames(2);
    EXPECT_FALSE(Visible("adOverlay")) << "the press begun before clicks nothing";

    ASSERT_TRUE(engine::ClickByName(*world, "buttonX5CoinLevel"));
    Frames(2);
    ASSERT_TRUE(Visible("adOverlay"));
    ASSERT_TRUE(engine::ClickByName(*world, "adCloseButton"));
    Seconds(1.2);
    EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::Coin), 5 * c);
    EXPECT_FALSE(Visible("buttonX5CoinLevel")) << "paid: the offer goes";
}
