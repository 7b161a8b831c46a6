// How a button, slider or input field shows its state. The engine's widgets only say whether
// they are normal, pressed or not interactable; the look is ours: a press darkens the widget's
// own picture, and a widget that cannot be used is greyed with everything on it faded. The focus
// of the keyboard and the gamepad is a ring around its widget: bright, edged dark on both sides,
// so it reads over the pale sky, the dark cards and the coloured buttons alike.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Selectable.h"

namespace frontend {

// The colour to draw a graphic with, given its own colour and the state of the selectable it
// belongs to; `onTheSelectable` is true for the selectable's own object, false for what lies on
// it (labels, icons).
engine::Vector4 LookOf(const engine::Vector4& color, engine::Selectable::State state,
                       bool onTheSelectable);

struct LookBand {
    engine::Rect rect;
    engine::Vector4 color;
};
// The plain rectangles that draw the focus ring around `widget` (screen pixels); `scale` is
// pixels per reference pixel. In drawing order.
std::vector<LookBand> FocusRing(const engine::Rect& widget, float scale);

}  // namespace frontend
