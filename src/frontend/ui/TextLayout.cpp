/*
 * Splits a text anchor into a horizontal and a vertical alignment of -1, 0 or 1, and places a box
 * along each axis with the same arithmetic.
 */
#include "frontend/ui/TextLayout.h"

#include <cmath>

namespace frontend {

namespace {

// 1 means the top because y grows upwards: the upper edge is the far end of the axis, as right is
// for x.
int VerticalAlignment(engine::TextAnchor anchor) {
    switch (anchor) {
        case engine::TextAnchor::UpperLeft:
        case engine::TextAnchor::UpperCenter:
        case engine::TextAnchor::UpperRight:
            return 1;
        case engine::TextAnchor::LowerLeft:
        case engine::TextAnchor::LowerCenter:
        case engine::TextAnchor::LowerRight:
            return -1;
        default:
            return 0;
    }
}

// For start 100, length 200 and size 50 the results are 100, 175 and 250 for -1, 0 and 1. A size
// of 300 gives 100, 50 and 0, so the excess is not clipped.
float Align(float start, float length, float size, int alignment) {
    if (alignment < 0) return start;
    if (alignment > 0) return start + length - size;
    return start + (length - size) * 0.5f;
}

}  // namespace

int HorizontalAlignment(engine::TextAnchor anchor) {
    switch (anchor) {
        case engine::TextAnchor::UpperLeft:
        case engine::TextAnchor::MiddleLeft:
        case engine::TextAnchor::LowerLeft:
            return -1;
        case engine::TextAnchor::UpperRight:
        case engine::TextAnchor::MiddleRight:
        case engine::TextAnchor::LowerRight:
            return 1;
        default:
            return 0;
    }
}

engine::Vector2 PlaceText(const engine::Rect& rect, engine::TextAnchor anchor,
                          engine::Vector2 size) {
    float x = Align(rect.x, rect.width, size.x, HorizontalAlignment(anchor));
    // Upper anchors keep the top edge, so the block's bottom lies `size.y` below it.
    float y = Align(rect.y, rect.height, size.y, VerticalAlignment(anchor));
    return {std::round(x), std::round(y)};
}

}  // namespace frontend
