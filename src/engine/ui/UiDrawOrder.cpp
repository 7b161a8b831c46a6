/*
 * Walks the UI trees and hands each visited RectTransform to a callback with its computed
 * rectangle. Rectangles are passed down the recursion, so each is computed once per walk instead
 * of climbing to the root for every object.
 */
#include "engine/ui/UiDrawOrder.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

void VisitChildren(const Transform& parent, const Rect& parentRect, Canvas& canvas, float scale,
                   const std::function<void(const UiNode&)>& visit) {
    for (Transform* child : parent.children()) {
        GameObject& object = child->gameObject();
        // Skipping here drops the whole subtree, which is why activeSelf is enough below the root.
        if (!object.activeSelf() || object.IsDestroyRequested()) continue;
        if (const Canvas* nested = object.GetComponent<Canvas>(); nested && !nested->enabled())
            continue;
        // An object without a RectTransform passes its parent's rectangle on to its children.
        Rect rect = parentRect;
        if (auto* own = object.GetComponent<RectTransform>()) {
            rect = own->ComputeRect(parentRect, scale);
            visit({own, rect, &canvas, scale});
        }
        VisitChildren(*child, rect, canvas, scale, visit);
    }
}

}  // namespace

void ForEachUiNode(World& world, const std::function<void(const UiNode&)>& visit) {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : world.FindObjectsOfType<Canvas>())
        if (canvas->enabled() && canvas->isRootCanvas()) canvases.push_back(canvas);
    // The sort must be stable, or canvases with equal orders could swap places.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder() < b->sortingOrder();
    });
    for (Canvas* canvas : canvases) {
        Rect root = canvas->rootRect();
        float scale = canvas->scaleFactor();
        // Uses the root rectangle as it is, matching ScreenRect() for a root canvas.
        if (auto* own = canvas->GetComponent<RectTransform>()) visit({own, root, canvas, scale});
        VisitChildren(canvas->transform(), root, *canvas, scale, visit);
    }
}

}  // namespace engine
