// How a button, slider or input field shows its state. The engine's widgets only say whether
// they are normal, pressed or not interactable; the look is ours: a press darkens the widget's
// own picture, and a widget that cannot be used is greyed with everything on it faded.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Selectable.h"

namespace frontend {

// The colour to draw a graphic with, given its own colour and the state of the selectable it
// belongs to; `onTheSelectable` is true for the selectable's own object, false for what lies on
// it (labels, icons).
engine::Vector4 LookOf(const engine::Vector4& color, engine::Selectable::State state,
                       bool onTheSelectable);

}  // namespace frontend
