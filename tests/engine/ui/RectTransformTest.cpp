// Rectangles on the screen from anchors, pivot, position and size, at the reference screen and
// at screens that scale it.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

// Checks that anchors, pivot, position and size give the right rectangle in screen pixels. Each
// Layout row holds a widget's settings, a screen size and the expected result; the parameterized
// test applies them to a child of the canvas and compares. Lengths are in units of a 1920 by 1080
// reference screen and are scaled to the real one, so some rows repeat a widget at another screen
// size. The nested test adds parents in between and changes the screen after the first reading.
struct Layout {
    const char* what;
    // Anchors are fractions of the parent and the pivot a fraction of the widget itself, with 0 at
    // the left or bottom and 1 at the right or top. Position and size are in reference units.
    Vector2 anchorMin, anchorMax, pivot, position, size;
    int screenWidth, screenHeight;
    // x and y give the lower left corner, in pixels with y growing upwards.
    engine::Rect expected;
};

// UiFixture already brings in the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class RectTransformTest : public UiFixture, public ::testing::WithParamInterface<Layout> {};

TEST_P(RectTransformTest, ComputesTheScreenRectangle) {
    const Layout& c = GetParam();
    // The scale is the smaller of the two ratios to the reference screen. At 2400 x 1080 they are
    // 1.25 and 1, so the scale is 1 and the canvas becomes 2400 units wide.
    world.input().SetScreenSize(c.screenWidth, c.screenHeight);
    engine::GameObject* object = world.CreateObject("widget", &canvasObject->transform());
    auto* rect = object->AddComponent<engine::RectTransform>();
    // Equal minimum and maximum anchors pin the widget to a point; different ones stretch it with
    // its parent. The bottom strip does both: 0 to 1 across, but 0 to 0 upwards.
    rect->SetAnchorMin(c.anchorMin);
    rect->SetAnchorMax(c.anchorMax);
    rect->SetPivot(c.pivot);
    // The position is the distance from the anchor to the pivot. For the top-right corner the
    // pivot lands at 1920 - 20 = 1900 and 1080 - 30 = 1050; a pivot of (1, 1) then puts the whole
    // 300 by 80 to the left and below, giving 1600 and 970.
    rect->SetAnchoredPosition(c.position);
    // The size is added to the span between the anchors. A centred widget has no span and is
    // simply 200 wide, while the stretched one gets 1920 - 100 = 1820, which leaves 50 on each
    // side.
    rect->SetSizeDelta(c.size);

    // In the portrait row the scale is 0.5625, so the canvas is 1920 units wide and about 3413.33
    // high. Taking 100 off each and scaling back gives 1023.75 by 1863.75 pixels, with a margin of
    // 50 * 0.5625 = 28.125.
    engine::Rect r = rect->ScreenRect();
    // The comparison allows for float rounding, since a canvas height such as 1920 / 0.5625 has no
    // exact value. The row's text is printed because the generated test names carry only a number.
    EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.what;
    EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.what;
    EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.what;
    EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.what;
}

// 960 x 540 halves everything; 2400 x 1080 keeps the scale at 1 and widens the screen;
// 1080 x 1920 (portrait) scales by 1080 / 1920 = 0.5625.
INSTANTIATE_TEST_SUITE_P(Layouts, RectTransformTest,
                         ::testing::Values(Layout{"centred",
                                                  {.5f, .5f},
                                                  {.5f, .5f},
                                                  {.5f, .5f},
                                                  {0, 0},
                                                  {200, 100},
                                                  1920,
                                                  1080,
                                                  {860, 490, 200, 100}},
                                           Layout{"centred, half screen",
                                                  {.5f, .5f},
                                                  {.5f, .5f},
                                                  {.5f, .5f},
                                                  {0, 0},
                                                  {200, 100},
                                                  960,
                                                  540,
                                                  {430, 245, 100, 50}},
                                           Layout{"top-right corner, pivot at its own top-right",
                                                  {1, 1},
                                                  {1, 1},
                                                  {1, 1},
                                                  {-20, -30},
                                                  {300, 80},
                                                  1920,
                                                  1080,
                                                  {1600, 970, 300, 80}},
                                           Layout{"top-right corner on a wide screen",
                                                  {1, 1},
                                                  {1, 1},
                                                  {1, 1},
                                                  {-20, -30},
                                                  {300, 80},
                                                  2400,
                                                  1080,
                                                  {2080, 970, 300, 80}},
                                           Layout{"progress bar from the left edge",
                                                  {0, 1},
                                                  {0, 1},
                                                  {0, .5f},
                                                  {575, -100},
                                                  {770, 40},
                                                  1920,
                                                  1080,
                                                  {575, 960, 770, 40}},
                                           Layout{"progress bar, half screen",
                                                  {0, 1},
                                                  {0, 1},
                                                  {0, .5f},
                                                  {575, -100},
                                                  {770, 40},
                                                  960,
                                                  540,
                                                  {287.5f, 480, 385, 20}},
                                           Layout{"stretched over the screen with a margin",
                                                  {0, 0},
                                                  {1, 1},
                                                  {.5f, .5f},
                                                  {0, 0},
                                                  {-100, -100},
                                                  1920,
                                                  1080,
                                                  {50, 50, 1820, 980}},
                                           Layout{"stretched, portrait",
                                                  {0, 0},
                                                  {1, 1},
                                                  {.5f, .5f},
                                                  {0, 0},
                                                  {-100, -100},
                                                  1080,
                                                  1920,
                                                  {28.125f, 28.125f, 1023.75f, 1863.75f}},
                                           Layout{"bottom strip stretched across",
                                                  {0, 0},
                                                  {1, 0},
                                                  {.5f, 0},
                                                  {0, 10},
                                                  {0, 150},
                                                  1920,
                                                  1080,
                                                  {0, 10, 1920, 150}}));

class NestedRectTest : public UiFixture {};

TEST_F(NestedRectTest, ChildrenLayOutInsideTheirParent) {
    engine::GameObject* panel = AddRect("panel", canvasObject, 100, 200, 800, 400);
    // The group between panel and child has no rectangle, so the child must be laid out against
    // the panel. Measured against the full screen instead, its x would be 1920 - 10 - 100 = 1810,
    // not 790.
    engine::GameObject* plain = world.CreateObject("group", &panel->transform());  // no rect
    engine::GameObject* child = world.CreateObject("child", &plain->transform());
    auto* rect = child->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({1, 0});
    rect->SetAnchorMax({1, 0});
    rect->SetPivot({1, 0});
    rect->SetAnchoredPosition({-10, 10});
    rect->SetSizeDelta({100, 50});

    engine::Rect r = rect->ScreenRect();
    // The panel's right edge is at 900; the pivot sits 10 to the left of it and the whole width of
    // 100 lies left of the pivot.
    EXPECT_FLOAT_EQ(r.x, 100 + 800 - 10 - 100);
    EXPECT_FLOAT_EQ(r.y, 200 + 10);

    world.input().SetScreenSize(960, 540);
    // r is a separate value that does not follow the screen, so the rectangle has to be asked for
    // again. At half scale 790 becomes 395 and the width of 100 becomes 50.
    r = rect->ScreenRect();
    EXPECT_FLOAT_EQ(r.x, (100 + 800 - 10 - 100) * 0.5f);
    EXPECT_FLOAT_EQ(r.width, 50);
}

}  // namespace
}  // namespace ui_test
