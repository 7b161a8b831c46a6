// Text placement by anchor inside its rectangle, including text bigger than the rectangle.
#include <gtest/gtest.h>

#include "frontend/ui/TextLayout.h"

namespace {

using engine::TextAnchor;
using engine::Vector2;

TEST(TextLayoutTest, AnchorsPlaceTheBoxInTheRectangle) {
    // Heights run upwards, so the expected corner is the box's bottom-left: an upper anchor gives
    // 50 + 200 - 40 = 210, a middle one 50 + (200 - 40) / 2 = 130.
    const engine::Rect rect{100.f, 50.f, 400.f, 200.f};
    const Vector2 size{100.f, 40.f};
    struct Case {
        TextAnchor anchor;
        Vector2 bottomLeft;
    };
    for (const Case& c :
         {Case{TextAnchor::UpperLeft, {100.f, 210.f}},
          Case{TextAnchor::UpperCenter, {250.f, 210.f}},
          Case{TextAnchor::UpperRight, {400.f, 210.f}},
          Case{TextAnchor::MiddleLeft, {100.f, 130.f}},
          Case{TextAnchor::MiddleCenter, {250.f, 130.f}},
          Case{TextAnchor::MiddleRight, {400.f, 130.f}}, Case{TextAnchor::LowerLeft, {100.f, 50.f}},
          Case{TextAnchor::LowerCenter, {250.f, 50.f}},
          Case{TextAnchor::LowerRight, {400.f, 50.f}}})
        EXPECT_EQ(frontend::PlaceText(rect, c.anchor, size), c.bottomLeft)
            << static_cast<int>(c.anchor);
}

TEST(TextLayoutTest, TooBigOverflowsAwayFromTheAnchoredEdgeOnWholePixels) {
    const engine::Rect rect{0.f, 0.f, 100.f, 30.f};
    // Negative slack is halved like positive: (100 - 142) / 2 = -21 and (30 - 40) / 2 = -5, so the
    // text sticks out equally on opposite sides.
    EXPECT_EQ(frontend::PlaceText(rect, TextAnchor::MiddleCenter, {142.f, 40.f}),
              Vector2(-21.f, -5.f));
    // The spare height is 30 - 29 = 1, and its half, 0.5, goes up to 1.
    EXPECT_EQ(frontend::PlaceText(rect, TextAnchor::MiddleCenter, {100.f, 29.f}), Vector2(0.f, 1.f))
        << "half pixels round to whole ones";
    // The top edge stays at 30, which puts the bottom at 30 - 40 = -10.
    EXPECT_EQ(frontend::PlaceText(rect, TextAnchor::UpperLeft, {141.f, 40.f}), Vector2(0.f, -10.f));
    EXPECT_EQ(frontend::PlaceText(rect, TextAnchor::LowerRight, {141.f, 40.f}),
              Vector2(-41.f, 0.f));
}

}  // namespace
