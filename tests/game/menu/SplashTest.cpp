// The splash scene's timeline: white to black in a quarter second, back to white with the logo
// fading in, and the menu after six seconds.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/RaceFixture.h"

namespace {

class Splash : public testing_support::RaceFixture {
  protected:
    // An eighth of a second is exact in binary, so the timeline's edges are hit exactly.
    static constexpr double kStep = 0.125;

    float Grey() { return Object("background")->GetComponent<engine::Image>()->color().r; }
    float LogoOpacity() { return Object("logo")->GetComponent<engine::Image>()->color().a; }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) world->Frame(kStep);
    }
};

}  // namespace

TEST_F(Splash, IsTheFirstSceneOfTheBuildAndTheMenuTheSecond) {
    ASSERT_GE(engine::SceneRegistry::Global().All().size(), 3u);
    EXPECT_EQ(engine::SceneRegistry::Global().All()[0].name, "Splash");
    EXPECT_EQ(engine::SceneRegistry::Global().All()[1].name, "Menu");
    EXPECT_EQ(engine::SceneRegistry::Global().All()[2].name, "Gameplay1");
}

TEST_F(Splash, FadesToBlackThenBackWithTheLogoAndLoadsTheMenuAfterSixSeconds) {
    Start("Splash");
    Steps(1);  // t = 0.125
    EXPECT_FLOAT_EQ(Grey(), 0.5f);
    EXPECT_FLOAT_EQ(LogoOpacity(), 0.f);
    Steps(1);  // t = 0.25
    EXPECT_FLOAT_EQ(Grey(), 0.f);
    EXPECT_FLOAT_EQ(LogoOpacity(), 0.f);
    Steps(6);  // t = 1
    EXPECT_FLOAT_EQ(Grey(), 0.5f);
    EXPECT_FLOAT_EQ(LogoOpacity(), 0.5f);
    Steps(6);  // t = 1.75: white, the logo fully in
    EXPECT_FLOAT_EQ(Grey(), 1.f);
    EXPECT_FLOAT_EQ(LogoOpacity(), 1.f);
    Steps(34);  // t = 6: still holding
    EXPECT_EQ(world->activeScene().name, "Splash");
    Steps(1);
    EXPECT_EQ(world->activeScene().name, "Menu");
}
