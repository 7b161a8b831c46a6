// Pointer and key edges as sampled per frame.
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

TEST(Input, PressHoldReleaseEdges) {
    World world;
    // The event waits until the next Frame samples it, so the edges are checked only after that
    // call.
    world.input().PointerDown({100, 200});
    world.Frame(1.0 / 60);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
    // The down edge lasts a single frame, while the held state stays until the release.
    world.Frame(1.0 / 60);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    world.input().PointerUp();
    // In the release frame the up edge is true and the button already counts as no longer held.
    world.Frame(1.0 / 60);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST(Input, PressAndReleaseInOneFrameAreSpreadOverTwo) {
    World world;
    // Both halves arrive before a frame runs. Sampling them together could hide a quick tap, so
    // the first frame reports the press and the second the release.
    world.input().PointerDown({0, 0});
    world.input().PointerUp();
    world.input().KeyDown(KeyCode::J);
    world.input().KeyUp(KeyCode::J);
    world.Frame(1.0 / 60);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::J));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    world.Frame(1.0 / 60);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::J));
    EXPECT_FALSE(Input::GetKey(KeyCode::J));
}

TEST(Input, KeyNamesParseExactly) {
    KeyCode key;
    EXPECT_TRUE(ParseKeyCode("Escape", key));
    EXPECT_EQ(key, KeyCode::Escape);
    EXPECT_TRUE(ParseKeyCode("D", key));
    EXPECT_EQ(key, KeyCode::D);
    // Case matters, and a name outside the known set is refused.
    EXPECT_FALSE(ParseKeyCode("escape", key));
    EXPECT_FALSE(ParseKeyCode("Q", key));
}
