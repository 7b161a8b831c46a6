// Banners: the adaptive size, the strip at the screen's edge, what loads and clicks report, and
// that Destroy() (or dropping the view) takes the strip away.
#include <gtest/gtest.h>

#include "engine/ads/BannerView.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ads/AdsFixture.h"

namespace ads_test {
namespace {

using engine::ads::AdError;
using engine::ads::AdPosition;
using engine::ads::AdRequest;
using engine::ads::AdSize;
using engine::ads::AdValue;
using engine::ads::BannerView;
using Heard = std::vector<std::string>;

// Checks the size rule on its own, with the screen passed in, so that no world is needed.
TEST(AdSizeTest, AnAdaptiveBannerFitsTheScreenInItsCurrentOrientation) {
    struct Case {
        int width, screenWidth, screenHeight;
        AdSize expected;
    };
    // At 1080 wide the 320 x 50 shape gives 1080 * 50 / 320 = 168.75, expected as 169. On the 800
    // x 400 screen a tenth of the height is only 40, so the lower limit of 50 applies.
    for (Case c : {
             Case{1920, 1920, 1080, {1920, 108}},  // landscape: a tenth of the height
             Case{1080, 1080, 1920, {1080, 169}},  // portrait: the 320 x 50 shape
             Case{320, 320, 568, {320, 50}},
             Case{800, 800, 400, {800, 50}},       // never under 50 pixels
             Case{3000, 1920, 1080, {1920, 108}},  // never wider than the screen
         }) {
        SCOPED_TRACE(std::to_string(c.width) + " on " + std::to_string(c.screenWidth) + "x" +
                     std::to_string(c.screenHeight));
        EXPECT_EQ(AdSize::AnchoredAdaptive(c.width, c.screenWidth, c.screenHeight), c.expected);
    }
}

class BannerViewTest : public AdsFixture {
  protected:
    // Half a second is 30 frames, long enough for a test to look at the banner or destroy it while
    // the load is still pending.
    BannerViewTest() { Set("ads.loadSeconds", "0.5"); }

    // The handlers are attached before the caller can load, so no event is missed. They capture
    // the fixture and not the view: a handler holding the view would keep it alive, and dropping
    // the last pointer in a test would then take nothing away.
    std::shared_ptr<BannerView> Make(AdPosition position = AdPosition::Bottom) {
        auto view = BannerView::Create("banner-unit", AdSize::AnchoredAdaptive(1920), position);
        view->OnBannerAdLoaded += [this] { heard.push_back("loaded"); };
        view->OnBannerAdLoadFailed +=
            [this](AdError e) { heard.push_back("failed: " + e.message); };
        view->OnAdPaid += [this](AdValue v) { heard.push_back("paid " + v.currencyCode); };
        view->OnAdImpressionRecorded += [this] { heard.push_back("impression"); };
        view->OnAdClicked += [this] { heard.push_back("clicked"); };
        view->OnAdFullScreenContentOpened += [this] { heard.push_back("opened"); };
        view->OnAdFullScreenContentClosed += [this] { heard.push_back("closed"); };
        return view;
    }
    // A missing strip gives an empty rectangle, so that a size check fails instead of following a
    // null pointer.
    engine::Rect StripRect() {
        engine::GameObject* strip = world.Find("adBannerStrip");
        return strip ? strip->GetComponent<engine::RectTransform>()->ScreenRect() : engine::Rect{};
    }
};

TEST_F(BannerViewTest, TheStripAppearsAtTheScreenEdgeWithItsFirstFill) {
    struct Case {
        AdPosition position;
        float y;
    };
    // The y of a rectangle counts from the bottom of the screen, so a top banner 108 high starts
    // at 1080 - 108 = 972.
    for (Case c : {Case{AdPosition::Bottom, 0.f}, Case{AdPosition::Top, 1080.f - 108.f}}) {
        // Both cases run in one fixture and share the list, and the comparison below is for the
        // whole of it.
        heard.clear();
        auto view = Make(c.position);
        view->LoadAd(AdRequest{});
        Frames(1);
        EXPECT_FALSE(Visible("adBannerStrip")) << "hidden until filled";
        // With the frame above this makes 31 frames, one more than the load takes.
        Seconds(0.5);
        ASSERT_TRUE(Visible("adBannerStrip"));
        engine::Rect rect = StripRect();
        EXPECT_FLOAT_EQ(rect.x, 0.f);
        EXPECT_FLOAT_EQ(rect.y, c.y);
        EXPECT_FLOAT_EQ(rect.width, 1920.f);
        EXPECT_FLOAT_EQ(rect.height, 108.f);
        EXPECT_EQ(view->GetResponseInfo().unitId, "banner-unit");
        Frames(1);
        EXPECT_EQ(heard, (Heard{"loaded", "impression", "paid USD"}));
        // The view has to go before the next case makes its own, since the strip is looked up by
        // name. The check is for adBanner because a missing adBannerStrip would prove little: it
        // is missing before the first fill too.
        view->Destroy();
        Frames(1);
        EXPECT_FALSE(Visible("adBanner"));
    }
}

TEST_F(BannerViewTest, AFailedLoadLeavesTheStripAsItWas) {
    auto view = Make();
    Set("ads.forceError", "Offline");
    view->LoadAd(AdRequest{});
    Seconds(0.5);
    EXPECT_EQ(heard, (Heard{"failed: Offline"}));
    EXPECT_FALSE(Visible("adBannerStrip"));

    Set("ads.forceError", "");
    view->LoadAd(AdRequest{});
    Seconds(0.5);
    Set("ads.forceError", "Offline");
    view->LoadAd(AdRequest{});
    Seconds(0.5);
    // Only the last entry is compared, as the list also holds the first failure and the events of
    // the fill between.
    EXPECT_EQ(heard.back(), "failed: Offline");
    EXPECT_TRUE(Visible("adBannerStrip")) << "the last fill keeps showing";
}

TEST_F(BannerViewTest, ATapOpensThePromotionFullScreenUntilClosed) {
    auto view = Make();
    view->LoadAd(AdRequest{});
    Seconds(0.5);
    // Lets the events of the fill arrive before the list is cleared; a late one would otherwise be
    // taken for a result of the tap.
    Frames(1);
    heard.clear();
    ASSERT_TRUE(Click("adBannerStrip"));
    EXPECT_EQ(heard, (Heard{"clicked", "opened"}));
    EXPECT_TRUE(Visible("adPanel"));
    ASSERT_TRUE(Click("adCloseButton"));
    EXPECT_EQ(heard, (Heard{"clicked", "opened", "closed"}));
    EXPECT_TRUE(Visible("adBannerStrip"));
}

TEST_F(BannerViewTest, ADestroyedOrDroppedViewLeavesNothingBehind) {
    auto view = Make();
    view->LoadAd(AdRequest{});
    view->Destroy();
    // Twice the load time, so a load that had survived Destroy() would have answered by now.
    Seconds(1);
    EXPECT_TRUE(heard.empty()) << "the pending load is dropped";
    EXPECT_FALSE(Visible("adBanner"));

    auto dropped = Make();
    dropped->LoadAd(AdRequest{});
    Seconds(0.5);
    EXPECT_TRUE(Visible("adBannerStrip"));
    // This is the test's only pointer to the view, and Destroy() is not called, so the strip has
    // to go with the view itself.
    dropped.reset();
    Frames(1);
    EXPECT_FALSE(Visible("adBanner"));
}

TEST_F(BannerViewTest, TheBannerStaysThroughSceneLoads) {
    // Both scenes build nothing, so a strip found after the second load can only be the one made
    // before it.
    scenes.Register("Menu", [](engine::World&) {});
    scenes.Register("Race", [](engine::World&) {});
    ASSERT_TRUE(world.LoadSceneNow("Menu"));
    auto view = Make();
    view->LoadAd(AdRequest{});
    Seconds(0.5);
    ASSERT_TRUE(world.LoadSceneNow("Race"));
    Frames(1);
    EXPECT_TRUE(Visible("adBannerStrip"));
}

}  // namespace
}  // namespace ads_test
