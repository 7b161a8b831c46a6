// A rectangle in pixels, origin bottom-left, y up (the screen's convention).
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Rect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside, so a press on a border between two widgets lands on the upper one.
    bool Contains(Vector2 point) const {
        return point.x >= x && point.x <= xMax() && point.y >= y && point.y <= yMax();
    }
};

}  // namespace engine
