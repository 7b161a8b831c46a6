// Tap and swipe recognition from the primary pointer.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/race/Swipe.h"

using namespace engine;
using game::Swipe;

namespace {

// Feeds pointer events to a Swipe component and checks what it reports. Each helper sends one
// event and runs one frame, so a test reads the state of exactly that frame. SetUp runs a frame
// first because the threshold is set there, before any press. A press is a tap, a long enough move
// is recognised once per drag, and the release ends the drag and clears the latches.
struct SwipeFixture : testing::Test {
    World world;
    Swipe* swipe = nullptr;
    void SetUp() override {
        swipe = world.CreateObject("bird")->AddComponent<Swipe>();
        world.Frame(1.0 / 60);  // first frame: threshold 15
    }
    void Down(float x, float y) {
        world.input().PointerDown({x, y});
        world.Frame(1.0 / 60);
    }
    void Move(float x, float y) {
        world.input().PointerMove({x, y});
        world.Frame(1.0 / 60);
    }
    void Up() {
        world.input().PointerUp();
        world.Frame(1.0 / 60);
    }
};

}  // namespace

TEST_F(SwipeFixture, PressWithoutMovementIsATapOnly) {
    EXPECT_EQ(swipe->maxDistanceSwipe, 15.f);
    Down(500, 500);
    EXPECT_TRUE(swipe->Tap());
    EXPECT_TRUE(swipe->IsDraging());
    // The pointer is still down, but a tap is reported only in the frame of the press.
    world.Frame(1.0 / 60);
    EXPECT_FALSE(swipe->Tap());
    Up();
    EXPECT_FALSE(swipe->SwipeLeft() || swipe->SwipeRight() || swipe->SwipeUp() ||
                 swipe->SwipeDown());
    EXPECT_FALSE(swipe->isEventHandle);
}

TEST_F(SwipeFixture, ThresholdIsStrictlyMoreThanFifteenPixels) {
    Down(500, 500);
    Move(515, 500);
    EXPECT_FALSE(swipe->isEventHandle);
    Move(515.1f, 500);
    EXPECT_TRUE(swipe->SwipeRight());
    EXPECT_TRUE(swipe->isEventHandle);
    EXPECT_TRUE(swipe->isEventHandleRight);
}

TEST_F(SwipeFixture, DiagonalIsVerticalAndNotLeftOrRight) {
    Down(500, 500);
    // The delta is (-20, 20): equal parts count as vertical, and growing y means up.
    Move(480, 520);
    EXPECT_TRUE(swipe->SwipeUp());
    EXPECT_TRUE(swipe->isEventHandle);
    EXPECT_FALSE(swipe->isEventHandleLeft || swipe->isEventHandleRight);
}

TEST_F(SwipeFixture, OneRecognitionPerDragAndReleaseRaisesTheFlagAgainWithLatchesCleared) {
    Down(500, 500);
    Move(530, 500);
    EXPECT_TRUE(swipe->SwipeRight());
    swipe->isEventHandle = false;  // a consumer clears it
    // The delta runs from the press, so it is now -60, far enough for a left swipe, yet clearing
    // isEventHandle did not arm the drag again.
    Move(440, 500);                // back to the left: still the same drag
    EXPECT_FALSE(swipe->SwipeLeft());
    EXPECT_FALSE(swipe->isEventHandle);
    EXPECT_FALSE(swipe->isEventHandleLeft);
    Up();
    EXPECT_TRUE(swipe->SwipeLeft()) << "the release reports the final delta";
    EXPECT_FALSE(swipe->isEventHandle);
    EXPECT_FALSE(swipe->isEventHandleRight);
}

TEST_F(SwipeFixture, APressAtTheOriginIsNeverTracked) {
    Down(0, 0);
    // A move of 100 would pass the threshold of 15, but a press at (0, 0) counts as no press and
    // the delta stays zero.
    Move(100, 0);
    EXPECT_FALSE(swipe->isEventHandle);
    EXPECT_EQ(swipe->SwipeDelta(), Vector2(0, 0));
}
