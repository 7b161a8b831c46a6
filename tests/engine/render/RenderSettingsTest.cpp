// Quality levels and the render scale: names, clamping of bad requests, and the renderer hearing
// of changes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Log.h"
#include "engine/core/World.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScalableBufferManager.h"

namespace {

// Tests the named quality levels and the two render scale factors, mostly by asking for values in
// and out of range and checking what is kept. Tables pair each request with its expected result
// and, for quality levels, with whether a warning is logged. LogMentions searches all recent log
// lines, so a test must clear the log first or an older line could answer for it.
bool LogMentions(const std::string& text) {
    for (const std::string& line : engine::RecentLogLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

TEST(QualitySettingsTest, HasNamedLevelsFromCheapestToFinest) {
    engine::QualitySettings quality;
    EXPECT_EQ(quality.names(), (std::vector<std::string>{"Very Low", "Low", "Medium", "High",
                                                         "Very High", "Ultra"}));
    EXPECT_EQ(quality.count(), 6);
    // Levels count from 0, so new settings start at "Medium".
    EXPECT_EQ(quality.GetQualityLevel(), 2);
    // Neighbouring levels may share a value; it just must not drop as the level rises.
    for (int i = 1; i < quality.count(); ++i)
        EXPECT_GE(quality.level(i).antiAliasing, quality.level(i - 1).antiAliasing);
}

// A warning is expected only when the request lies outside 0 to 5: 6 becomes 5 with a warning,
// while 5 itself passes silently.
struct LevelRequest {
    int requested;
    int expected;
    bool warned;
};

class QualityLevelTest : public ::testing::TestWithParam<LevelRequest> {};

TEST_P(QualityLevelTest, OutOfRangeLevelsAreClampedAndLogged) {
    const LevelRequest& c = GetParam();
    engine::ClearRecentLog();
    engine::QualitySettings quality;
    quality.SetQualityLevel(c.requested, true);
    EXPECT_EQ(quality.GetQualityLevel(), c.expected);
    EXPECT_EQ(LogMentions("Quality level"), c.warned);
}

INSTANTIATE_TEST_SUITE_P(Requests, QualityLevelTest,
                         ::testing::Values(LevelRequest{0, 0, false}, LevelRequest{5, 5, false},
                                           LevelRequest{-1, 0, true}, LevelRequest{6, 5, true},
                                           LevelRequest{1000, 5, true}));

TEST(QualitySettingsTest, ListenersHearEveryLevelSetUntilRemoved) {
    engine::World world;
    // These are the settings the world's RenderSystem uses, as the last check shows, so the world
    // has to exist first.
    engine::QualitySettings& quality = engine::QualitySettings::Current();
    std::vector<std::pair<int, bool>> heard;
    int id = quality.AddListener(
        [&](int level, bool expensive) { heard.emplace_back(level, expensive); });

    quality.SetQualityLevel(4, true);
    // The level is already 4, yet listeners must be called again: settings are reported each time
    // they are set, not only when the level differs.
    quality.SetQualityLevel(4, false);
    quality.RemoveListener(id);
    // With the listener gone this call adds nothing to heard, but it still takes effect.
    quality.SetQualityLevel(1, true);

    EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{4, true}, {4, false}}));
    // The world keeps the choice for as long as it runs.
    EXPECT_EQ(world.Module<engine::RenderSystem>().quality().GetQualityLevel(), 1);
}

struct ScaleRequest {
    float width, height;
    float expectedWidth, expectedHeight;
};

class RenderScaleTest : public ::testing::TestWithParam<ScaleRequest> {};

TEST_P(RenderScaleTest, FactorsStayWithinAUsableRange) {
    const ScaleRequest& c = GetParam();
    engine::ScalableBufferManager buffers;
    // The starting factors are neither limit, so the NaN row can show that an unusable width
    // leaves the old 0.7 in place while the height still moves to 0.6.
    buffers.ResizeBuffers(0.7f, 0.7f);
    buffers.ResizeBuffers(c.width, c.height);
    EXPECT_FLOAT_EQ(buffers.widthScaleFactor(), c.expectedWidth);
    EXPECT_FLOAT_EQ(buffers.heightScaleFactor(), c.expectedHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RenderScaleTest,
    ::testing::Values(ScaleRequest{0.5f, 0.9f, 0.5f, 0.9f}, ScaleRequest{1.f, 1.f, 1.f, 1.f},
                      ScaleRequest{1.5f, 2.f, 1.f, 1.f},
                      ScaleRequest{0.f, -1.f, engine::ScalableBufferManager::kMinimumScale,
                                   engine::ScalableBufferManager::kMinimumScale},
                      ScaleRequest{std::nanf(""), 0.6f, 0.7f, 0.6f}));

}  // namespace
