/*
 * Works out a graphic's colour from its own colour and the widget's state; states other than
 * pressed and disabled return it unchanged, as does a press for what lies on the widget.
 */
#include "frontend/ui/SelectableLook.h"

namespace frontend {

namespace {
constexpr float kPressedShade = 0.75f;
constexpr float kDisabledShade = 0.6f;
constexpr float kDisabledFade = 0.6f;
}  // namespace

engine::Vector4 LookOf(const engine::Vector4& color, engine::Selectable::State state,
                       bool onTheSelectable) {
    using State = engine::Selectable::State;
    engine::Vector4 out = color;
    if (state == State::Pressed && onTheSelectable) {
        out.r *= kPressedShade;
        out.g *= kPressedShade;
        out.b *= kPressedShade;
    } else if (state == State::Disabled) {
        if (onTheSelectable) {
            // Towards grey, so a coloured button plainly reads as off.
            float grey = (out.r + out.g + out.b) / 3.f;
            // Goes 70% of the way to grey, then darkens: red (1, 0, 0) has grey 0.33 and ends near
            // (0.32, 0.14, 0.14).
            out.r = (out.r + (grey - out.r) * 0.7f) * kDisabledShade;
            out.g = (out.g + (grey - out.g) * 0.7f) * kDisabledShade;
            out.b = (out.b + (grey - out.b) * 0.7f) * kDisabledShade;
        }
        out.a *= kDisabledFade;
    }
    return out;
}

}  // namespace frontend
