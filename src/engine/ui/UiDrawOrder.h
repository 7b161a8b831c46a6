// The order the UI is drawn in, which is also the order pointer hits are decided by: canvases
// by sorting order, each canvas's tree depth first, a parent before its children and earlier
// siblings before later ones, so whatever comes later lies on top. Only objects active in the
// hierarchy, under enabled canvases, take part.
#pragma once

#include <functional>

#include "engine/ui/Rect.h"

namespace engine {

class World;
class Canvas;
class RectTransform;

struct UiNode {
    RectTransform* rect;
    Rect screenRect;  // pixels; in the canvas's plane for a world-space canvas
    Canvas* canvas;   // the root canvas
    float scale;      // pixels per reference pixel (font sizes scale by it too)
};

void ForEachUiNode(World& world, const std::function<void(const UiNode&)>& visit);

}  // namespace engine
