/*
 * Computes UI rectangles by walking up to the root canvas and applying each RectTransform on the
 * way back down. Nothing is cached, so a changed anchor or screen size shows in the next call, at
 * the cost of a walk per query.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

struct LayoutFrame {
    Rect rect;
    float scale;
};

LayoutFrame ScreenFrame(World& world) {
    const InputState& input = world.input();
    return {{0.f, 0.f, static_cast<float>(input.screenWidth()),
             static_cast<float>(input.screenHeight())},
            Canvas::ScaleFactorFor(input.screenWidth(), input.screenHeight())};
}

// Null for a nested canvas too, which makes the layout treat it as an ordinary object.
Canvas* RootCanvasOn(const GameObject& object) {
    Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->isRootCanvas() ? canvas : nullptr;
}

// What the children of `t` are laid out against. Objects without a RectTransform in between
// pass their parent's frame on unchanged.
LayoutFrame ChildFrame(const Transform& t) {
    // The walk ends here, so a root canvas's own anchors are not applied.
    if (const Canvas* canvas = RootCanvasOn(t.gameObject()))
        return {canvas->rootRect(), canvas->scaleFactor()};
    LayoutFrame frame = t.parent() ? ChildFrame(*t.parent()) : ScreenFrame(t.world());
    if (const auto* own = t.GetComponent<RectTransform>())
        frame.rect = own->ComputeRect(frame.rect, frame.scale);
    return frame;
}

}  // namespace

// Parent {0, 0, 1000, 500}, anchors (0, 0) to (1, 0), pivot (0.5, 0), position (0, 10), sizeDelta
// (-40, 60) and scale 0.5 give size (980, 30) and pivot point (500, 5), hence {10, 5, 980, 30}.
Rect RectTransform::ComputeRect(const Rect& parent, float scale) const {
    Vector2 low = parent.min() + anchorMin_ * parent.size();
    Vector2 high = parent.min() + anchorMax_ * parent.size();
    Vector2 size = (high - low) + sizeDelta_ * scale;
    Vector2 pivotPoint = low + (high - low) * pivot_ + anchoredPosition_ * scale;
    Vector2 origin = pivotPoint - size * pivot_;
    return {origin.x, origin.y, size.x, size.y};
}

Rect RectTransform::ScreenRect() const {
    if (const Canvas* canvas = RootCanvasOn(gameObject())) return canvas->rootRect();
    const Transform* parent = transform().parent();
    LayoutFrame frame = parent ? ChildFrame(*parent) : ScreenFrame(world());
    return ComputeRect(frame.rect, frame.scale);
}

Canvas* RectTransform::canvas() const {
    Canvas* root = nullptr;
    // Keeps overwriting root on the way up, so the outermost canvas wins.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

}  // namespace engine
