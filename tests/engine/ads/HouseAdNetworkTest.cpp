// Loads on the house network: when callbacks arrive (on the unscaled frame clock, at frame
// starts), what makes them fail, and what is left of ads whose world is gone.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardedAd.h"
#include "engine/time/Time.h"
#include "tests/engine/ads/AdsFixture.h"

namespace ads_test {
namespace {

using engine::ads::AdErrorCode;
using engine::ads::AdRequest;
using engine::ads::InterstitialAd;

// Keeps the latest answer and a count of answers. The count tells no answer yet from a failed one,
// as the pointer is null in both.
class HouseAdNetworkTest : public AdsFixture {
  protected:
    std::shared_ptr<InterstitialAd> loaded;
    std::optional<engine::ads::AdError> failed;
    int answers = 0;

    // Names no world: the load goes to the current one, which matters in the tests that make a
    // second world.
    void Load(const std::string& unitId = "unit") {
        InterstitialAd::Load(
            unitId, AdRequest{},
            [this](std::shared_ptr<InterstitialAd> ad, std::optional<engine::ads::AdError> error) {
                // Both results are overwritten at each answer, so a success clears the error of an
                // earlier load and a failure clears its ad.
                ++answers;
                loaded = ad;
                failed = error;
            });
    }
};

TEST_F(HouseAdNetworkTest, ALoadAnswersAfterItsTimeOfUnscaledFramesEvenWhileTimeStands) {
    struct Case {
        const char* loadSeconds;
        float timeScale;
        int framesBefore;  // frames that pass without an answer
    };
    // The frames before plus the one that answers make up the load time: 29 + 1 = 30 frames are
    // 0.5 s. At a time scale of 0.25 the 2 s still take 119 + 1 = 120 frames; on scaled time they
    // would take 480.
    for (Case c : {Case{"", 1.f, 59}, Case{"1", 0.f, 59}, Case{"0.5", 1.f, 29}, Case{"0", 0.f, 0},
                   Case{"2", 0.25f, 119}}) {
        SCOPED_TRACE(std::string("loadSeconds '") + c.loadSeconds + "'");
        Set("ads.loadSeconds", c.loadSeconds);
        engine::Time::SetTimeScale(c.timeScale);
        // The cases share one fixture, so the count starts again for each; an answer from the case
        // before would otherwise pass for this one's.
        answers = 0;
        Load();
        EXPECT_EQ(answers, 0) << "never inside the call";
        Frames(c.framesBefore);
        EXPECT_EQ(answers, 0);
        Frames(1);
        EXPECT_EQ(answers, 1);
        ASSERT_TRUE(loaded);
        EXPECT_FALSE(failed);
        EXPECT_TRUE(loaded->CanShowAd());
    }
}

TEST_F(HouseAdNetworkTest, FailuresComeWithTheirReason) {
    struct Case {
        const char* unitId;
        const char* fillRate;
        const char* forceError;
        AdErrorCode code;
        const char* message;
    };
    for (Case c : {Case{"", "", "", AdErrorCode::InvalidRequest, "The ad unit id is empty."},
                   Case{"unit", "", "No network", AdErrorCode::Forced, "No network"},
                   Case{"unit", "0", "", AdErrorCode::NoFill,
                        "No fill: the house network has no ad right now."}}) {
        SCOPED_TRACE(c.message);
        // Every case sets all of these, or the forced error of the second would carry over and
        // hide the missing fill of the third.
        Set("ads.fillRate", c.fillRate);
        Set("ads.forceError", c.forceError);
        Set("ads.loadSeconds", "0");
        Load(c.unitId);
        Frames(1);
        EXPECT_FALSE(loaded);
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->code, c.code);
        EXPECT_EQ(failed->message, c.message);
    }
}

TEST_F(HouseAdNetworkTest, APartialFillRateFillsSomeLoadsTheSameWayEveryRun) {
    Set("ads.fillRate", "0.5");
    Set("ads.loadSeconds", "0");
    // One load and one frame give one character, so a run becomes a string of 40 that can be
    // compared whole. The world passed in must be the current one, since Load() goes there while
    // the frames run on the parameter.
    auto pattern = [this](engine::World& run) {
        std::string filled;
        for (int i = 0; i < 40; ++i) {
            Load();
            run.Frame(kFrame);
            filled += loaded ? 'x' : '.';
        }
        return filled;
    };
    std::string first = pattern(world);
    // Both outcomes have to occur, or two runs that filled everything, or nothing, would match
    // without showing anything about the rate.
    EXPECT_NE(first.find('x'), std::string::npos);
    EXPECT_NE(first.find('.'), std::string::npos);

    // Declared ahead of the world that refers to it, so that it is destroyed after it.
    engine::SceneRegistry otherScenes;
    engine::World other(otherScenes);  // a new run: a fresh network, now the current world
    EXPECT_EQ(pattern(other), first);
}

TEST_F(HouseAdNetworkTest, SettingsThatAreNoNumberOrOutOfRangeFallBackAndSaySo) {
    Set("ads.fillRate", "lots");
    Set("ads.loadSeconds", "-3");
    // The log is shared by the whole program, so it is emptied first and the lines found below
    // come from this load.
    engine::ClearRecentLog();
    Load();
    Frames(1);
    EXPECT_TRUE(loaded) << "fill rate back to 1, load time up to 0";
    std::string log;
    for (const std::string& line : engine::RecentLogLines()) log += line + "\n";
    EXPECT_NE(log.find("ads.fillRate = 'lots' is not a number"), std::string::npos) << log;
    EXPECT_NE(log.find("ads.loadSeconds = -3 is outside"), std::string::npos) << log;
}

TEST_F(HouseAdNetworkTest, InitializationCompletesAtTheNextFrameStart) {
    bool done = false;
    // Completion is put off like a load's answer: neither the callback nor the flag may change
    // inside the call.
    network().Initialize([&] { done = true; });
    EXPECT_FALSE(done);
    EXPECT_FALSE(network().isInitialized());
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(network().isInitialized());
}

TEST_F(HouseAdNetworkTest, AnAdOutlivingItsWorldCanNoLongerBeShown) {
    // Declared outside the block, so the ad is still held when its world is destroyed at the
    // closing brace.
    std::shared_ptr<InterstitialAd> survivor;
    {
        engine::SceneRegistry otherScenes;
        auto other = std::make_unique<engine::World>(otherScenes);
        Set("ads.loadSeconds", "0");
        InterstitialAd::Load("unit", AdRequest{},
                             [&](std::shared_ptr<InterstitialAd> ad, auto) { survivor = ad; });
        // The load went to the newer world, so that one has to run the frame; the fixture's world
        // would not deliver the answer.
        other->Frame(kFrame);
        ASSERT_TRUE(survivor);
        EXPECT_TRUE(survivor->CanShowAd());
    }
    EXPECT_FALSE(survivor->CanShowAd());
    survivor->Show();  // nothing to show it on, and nothing breaks
    survivor->Destroy();
    // Runs the fixture's world, which is still there, to see that the ad has not turned up on it
    // instead.
    Frames(1);
    EXPECT_FALSE(Visible("adOverlay"));
}

}  // namespace
}  // namespace ads_test
