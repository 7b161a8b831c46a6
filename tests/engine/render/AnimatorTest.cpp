// Animator parameters: declared defaults, unknown names, and writes the renderer then reads.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Log.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"

namespace {

TEST(AnimatorTest, ParametersStartAtTheirDeclaredValuesAndUnknownNamesReadZero) {
    engine::World world;
    auto* animator = world.CreateObject("Bird1")->AddComponent<engine::Animator>();
    animator->AddInteger("animation", 1);

    EXPECT_EQ(animator->GetInteger("animation"), 1);
    // Names are matched with their case, so this one was never declared. It reads 0 and not the 1
    // given to "animation".
    EXPECT_EQ(animator->GetInteger("Animation"), 0);
    animator->SetInteger("animation", 14);
    EXPECT_EQ(animator->GetInteger("animation"), 14);
    EXPECT_EQ(animator->integers().at("animation"), 14);
}

TEST(AnimatorTest, WritingAnUndeclaredNameIsRefusedAndReportedOnce) {
    engine::World world;
    auto* animator = world.CreateObject("Bird1")->AddComponent<engine::Animator>();
    animator->AddInteger("animation");
    engine::ClearRecentLog();

    animator->SetInteger("Animation", 9);
    // The same refused write is repeated, and a single log line is expected for both.
    animator->SetInteger("Animation", 9);

    EXPECT_EQ(animator->GetInteger("Animation"), 0);
    // The refused name must not have been added: only the declared parameter is there.
    EXPECT_EQ(animator->integers().size(), 1u);
    auto lines = engine::RecentLogLines();
    // Asserted, because the next line reads the first entry and would be out of range in an empty
    // log.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("'Animation'"), std::string::npos);
}

}  // namespace
