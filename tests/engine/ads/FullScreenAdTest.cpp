// Full-screen ads as the player meets them: the overlay, its buttons and countdown, the events in
// the order the game hears them, showing once, and what scene loads, pauses and Destroy() do.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/ads/AppOpenAd.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardedAd.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/ads/AdsFixture.h"

namespace ads_test {
namespace {

using engine::ads::AdError;
using engine::ads::AdRequest;
using engine::ads::AdValue;
using engine::ads::FullScreenAd;
using engine::ads::InterstitialAd;
using engine::ads::Reward;
using engine::ads::RewardedAd;
using Heard = std::vector<std::string>;

class FullScreenAdTest : public AdsFixture {
  protected:
    // With no load time the answer comes at the next frame start, which Loaded and the tests below
    // count on when they run a single frame.
    FullScreenAdTest() { Set("ads.loadSeconds", "0"); }

    // Loads an ad of the given kind and attaches the listeners before handing it over. The
    // callback writes to a local by reference, so the answer has to arrive before this returns;
    // the one frame it runs is enough only while ads.loadSeconds is 0.
    template <class Ad>
    std::shared_ptr<Ad> Loaded() {
        std::shared_ptr<Ad> loaded;
        Ad::Load("unit", AdRequest{}, [&](std::shared_ptr<Ad> ad, auto) { loaded = ad; });
        Frames(1);
        EXPECT_TRUE(loaded);
        Listen(*loaded);
        return loaded;
    }
    // Takes the common base, so one set of handlers serves each kind of ad. They refer to the
    // fixture alone, which lets a test drop its pointer to the ad and still hear from it.
    void Listen(FullScreenAd& ad) {
        ad.OnAdPaid += [this](AdValue v) {
            heard.push_back("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
        };
        ad.OnAdImpressionRecorded += [this] { heard.push_back("impression"); };
        ad.OnAdClicked += [this] { heard.push_back("clicked"); };
        ad.OnAdFullScreenContentOpened += [this] { heard.push_back("opened"); };
        ad.OnAdFullScreenContentClosed += [this] { heard.push_back("closed"); };
        ad.OnAdFullScreenContentFailed +=
            [this](AdError e) { heard.push_back("failed: " + e.message); };
    }
    // The placeholder tells a missing object or component from a text that is empty.
    std::string TextOf(const std::string& name) {
        engine::GameObject* object = world.Find(name);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "<none>";
    }
};

TEST_F(FullScreenAdTest, AnInterstitialShowsOnceClicksAndClosesWithItsEventsInOrder) {
    auto ad = Loaded<InterstitialAd>();
    EXPECT_NE(ad->GetResponseInfo().ToString().find("interstitial"), std::string::npos);
    ad->Show();
    EXPECT_FALSE(ad->CanShowAd()) << "an ad is shown once";
    EXPECT_TRUE(Visible("adPanel"));
    EXPECT_TRUE(heard.empty()) << "events come at the next frame start";
    Frames(1);
    EXPECT_EQ(heard, (Heard{"opened", "impression", "paid 0 USD"}));
    EXPECT_TRUE(Interactable("adCloseButton")) << "no countdown on an interstitial";

    ASSERT_TRUE(Click("adPromoButton"));
    ASSERT_TRUE(Click("adCloseButton"));
    EXPECT_EQ(heard, (Heard{"opened", "impression", "paid 0 USD", "clicked", "closed"}));
    EXPECT_FALSE(Visible("adOverlay"));

    // The second Show() reports its refusal as an event, not by a return value, so it too needs a
    // frame before it is heard.
    heard.clear();
    ad->Show();
    Frames(1);
    EXPECT_EQ(heard, (Heard{"failed: The ad has already been shown."}));
    EXPECT_FALSE(Visible("adOverlay"));
}

TEST_F(FullScreenAdTest, ARewardedAdHoldsItsCloseButtonBackThenReportsTheRewardBeforeClosing) {
    Set("ads.rewardSeconds", "3");
    auto ad = Loaded<RewardedAd>();
    std::optional<Reward> reward;
    ad->Show([&](Reward r) {
        reward = r;
        heard.push_back("earned");
    });
    // One frame in, 2.98 s are left and the text says 3: the countdown rounds up to whole seconds.
    Frames(1);
    EXPECT_EQ(TextOf("adCountdownText"), "Reward in 3 s");
    EXPECT_FALSE(Interactable("adCloseButton"));
    Click("adCloseButton");
    // One frame, two from the click and these 60 make 63, or 1.05 s. The 1.95 s left are shown as
    // 2.
    Seconds(1);
    EXPECT_EQ(TextOf("adCountdownText"), "Reward in 2 s") << "1 s and 3 frames in";
    EXPECT_FALSE(reward) << "a click during the countdown closes nothing";
    EXPECT_TRUE(Visible("adOverlay"));

    // 1.95 s are 117 frames, and 63 + 117 = 180 frames are the full 3 s. The earlier click has to
    // be taken off here, or the check would come three frames late and no longer pin the moment
    // the button opens.
    Seconds(2.0 - 3.0 / 60.0);  // 3 s since the show, to the frame
    EXPECT_TRUE(Interactable("adCloseButton"));
    EXPECT_EQ(TextOf("adCountdownText"), "Reward earned");
    Click("adCloseButton");
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->type, "reward");
    EXPECT_EQ(reward->amount, 1);
    // Comparing the whole list fixes the order, with the reward ahead of the close, and also shows
    // that the click during the countdown left no event.
    EXPECT_EQ(heard, (Heard{"opened", "impression", "paid 0 USD", "earned", "closed"}));
    EXPECT_FALSE(Visible("adOverlay"));
}

TEST_F(FullScreenAdTest, ThePausedGameStillCountsTheRewardDown) {
    Set("ads.rewardSeconds", "1");
    auto ad = Loaded<RewardedAd>();
    // Game time stands still from here, so a countdown on scaled time would not end at all. On
    // unscaled time 59 frames fall just short of the second and the 60th completes it.
    engine::Time::SetTimeScale(0.f);
    // An empty reward callback is allowed; the ad still counts down and closes.
    ad->Show(nullptr);
    Frames(59);
    EXPECT_FALSE(Interactable("adCloseButton"));
    Frames(1);
    EXPECT_TRUE(Interactable("adCloseButton"));
    Click("adCloseButton");
    EXPECT_EQ(heard.back(), "closed");
}

TEST_F(FullScreenAdTest, OneFullScreenAdAtATimeTheOtherStaysShowable) {
    auto first = Loaded<InterstitialAd>();
    std::shared_ptr<engine::ads::AppOpenAd> second;
    engine::ads::AppOpenAd::Load("unit", engine::ads::ScreenOrientation::Portrait, AdRequest{},
                                 [&](auto ad, auto) { second = ad; });
    Frames(1);
    ASSERT_TRUE(second);
    EXPECT_NE(second->GetResponseInfo().ToString().find("app open (portrait)"), std::string::npos);
    // Both ads write to the same list, so the refusal of the second is found behind the events of
    // the first.
    Listen(*second);
    first->Show();
    second->Show();
    Frames(1);
    EXPECT_EQ(heard.back(), "failed: Another full-screen ad is already showing.");
    // A show refused because another ad is up does not use the ad up, unlike one that went
    // through.
    EXPECT_TRUE(second->CanShowAd());
    // Closes the first ad, after which the same second ad can be shown without a new load.
    Click("adCloseButton");
    heard.clear();
    second->Show();
    Frames(1);
    EXPECT_EQ(heard, (Heard{"opened", "impression", "paid 0 USD"}));
}

TEST_F(FullScreenAdTest, TheOverlayCoversTheGameAndOutlivesASceneLoad) {
    int gameClicks = 0;
    scenes.Register("Race", [&](engine::World& w) {
        engine::GameObject* canvas = w.CreateObject("gameCanvas");
        // The game's canvas has a sorting order of its own and a button as large as the screen, so
        // a press gets past this button only if the overlay lies above it.
        canvas->AddComponent<engine::Canvas>()->SetSortingOrder(100);
        canvas->AddComponent<engine::RectTransform>();
        engine::GameObject* button = w.CreateObject("adPromoButtonBelow", &canvas->transform());
        auto* rect = button->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta({1920, 1080});
        button->AddComponent<engine::Image>();
        button->AddComponent<engine::Button>()->onClick.AddListener([&] { ++gameClicks; });
    });
    scenes.Register("Menu", [](engine::World&) {});
    ASSERT_TRUE(world.LoadSceneNow("Race"));
    auto ad = Loaded<InterstitialAd>();
    ad->Show();
    Click("adPromoButtonBelow");
    EXPECT_EQ(gameClicks, 0) << "the overlay takes the press";

    // The request is carried out during a frame, the way a running game changes scenes, while
    // LoadSceneNow above loads within the call. The overlay must survive the change and still take
    // the click that closes it.
    world.RequestSceneLoad("Menu");
    Frames(1);
    EXPECT_EQ(world.activeScene().name, "Menu");
    EXPECT_TRUE(Visible("adPanel"));
    ASSERT_TRUE(Click("adCloseButton"));
    EXPECT_EQ(heard.back(), "closed");
    EXPECT_FALSE(Visible("adOverlay"));
}

TEST_F(FullScreenAdTest, ADestroyedAdIsSilentButItsOverlayWaitsForThePlayer) {
    auto ad = Loaded<RewardedAd>();
    // Without a countdown the close button works at once, so an ad that still reported would have
    // every chance to give the reward and the closed event below.
    Set("ads.rewardSeconds", "0");
    bool earned = false;
    ad->Show([&](Reward) { earned = true; });
    ad->Destroy();  // before its opened event is delivered
    EXPECT_FALSE(ad->CanShowAd());
    Frames(1);
    EXPECT_TRUE(Visible("adPanel"));
    Click("adCloseButton");
    EXPECT_FALSE(Visible("adOverlay"));
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(earned);
}

TEST_F(FullScreenAdTest, TheGameMayDropItsAdWhileItShows) {
    auto ad = Loaded<InterstitialAd>();
    ad->Show();
    // This was the test's only pointer. The closed event still arrives, so the ad and its handlers
    // live on while it shows.
    ad.reset();
    Frames(1);
    Click("adCloseButton");
    EXPECT_EQ(heard.back(), "closed");
}

namespace {
// What the game beneath an ad gets to do: its frames, its game time and the player's presses.
class PlayBeneath : public engine::Behaviour {
  public:
    int updates = 0, presses = 0;
    void Update() override {
        ++updates;
        presses += engine::Input::GetMouseButtonDown(0);
    }
};
}  // namespace

// An interstitial over a game that must go on (an online search): the game runs beneath it but
// hears none of the player's presses, and the game may take the ad down itself.
TEST_F(FullScreenAdTest, AnInterstitialOverARunningGameKeepsOnlyThePlayersInput) {
    auto* game = world.CreateObject("game")->AddComponent<PlayBeneath>();
    auto ad = Loaded<InterstitialAd>();
    ad->Show(engine::ads::GameBeneath::Running);
    ASSERT_TRUE(ad->IsShowing());
    int updates = game->updates;
    double time = world.timeState().time;
    world.input().PointerDown({100, 100});
    Frames(1);
    world.input().PointerUp();
    Frames(29);
    EXPECT_EQ(game->updates, updates + 30) << "the game goes on";
    EXPECT_NEAR(world.timeState().time, time + 0.5, 1e-6);
    EXPECT_EQ(game->presses, 0) << "the press was the ad's";

    ad->Dismiss();
    Frames(1);
    EXPECT_FALSE(ad->IsShowing());
    EXPECT_FALSE(Visible("adOverlay"));
    EXPECT_EQ(heard.back(), "closed") << "the game hears it close as if the player closed it";
    world.input().PointerDown({100, 100});
    Frames(1);
    EXPECT_EQ(game->presses, 1) << "presses are the game's again";
}

}  // namespace
}  // namespace ads_test
