// Placement of a UI object inside its parent's rectangle. The anchors are fractions of the parent
// rectangle (equal anchors pin a point, different ones stretch); the pivot is the fraction of the
// object's own rectangle that sits at the anchor point plus `anchoredPosition`; `sizeDelta` is
// the size beyond the stretch of the anchors. Positions and sizes are in reference pixels and
// scale with the canvas; the computed rectangle is in screen pixels, origin bottom-left.
// A UI object's transform scale and rotation play no part in its layout.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
  public:
    const Vector2& anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 anchor) { anchorMin_ = anchor; }
    const Vector2& anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 anchor) { anchorMax_ = anchor; }
    const Vector2& pivot() const { return pivot_; }
    void SetPivot(Vector2 pivot) { pivot_ = pivot; }
    const Vector2& anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 position) { anchoredPosition_ = position; }
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 size) { sizeDelta_ = size; }

    // This object's rectangle inside `parent` (pixels) at `scale` pixels per reference pixel.
    Rect ComputeRect(const Rect& parent, float scale) const;
    // This object's rectangle on the screen now; for a world-space canvas, in its plane. Outside
    // any canvas the object is laid out against the screen as a canvas would do it.
    Rect ScreenRect() const;
    // The root canvas this object belongs to, or null.
    Canvas* canvas() const;

  private:
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0.f, 0.f};
    Vector2 sizeDelta_{100.f, 100.f};
};

}  // namespace engine
