#include "frontend/ui/SelectableLook.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {
constexpr float kPressedShade = 0.75f;
constexpr float kDisabledShade = 0.6f;
constexpr float kDisabledFade = 0.6f;

// Ring widths in reference pixels, from the widget outwards.
constexpr float kInnerEdge = 3.f;
constexpr float kBright = 7.f;
constexpr float kOuterEdge = 4.f;
const engine::Vector4 kFocusBright{1.f, 0.93f, 0.35f, 1.f};
const engine::Vector4 kFocusEdge{0.03f, 0.04f, 0.1f, 0.95f};

engine::Rect Grown(const engine::Rect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2.f * by, r.height + 2.f * by};
}

// The four sides of the band between `inner` and `outer`.
void Band(std::vector<LookBand>& out, const engine::Rect& outer, const engine::Rect& inner,
          const engine::Vector4& color) {
    out.push_back({{outer.x, inner.yMax(), outer.width, outer.yMax() - inner.yMax()}, color});
    out.push_back({{outer.x, outer.y, outer.width, inner.y - outer.y}, color});
    out.push_back({{outer.x, inner.y, inner.x - outer.x, inner.height}, color});
    out.push_back({{inner.xMax(), inner.y, outer.xMax() - inner.xMax(), inner.height}, color});
}

}  // namespace

std::vector<LookBand> FocusRing(const engine::Rect& widget, float scale) {
    // Never thinner than whole pixels, however small the window.
    auto width = [scale](float reference) { return std::max(1.f, std::round(reference * scale)); };
    const engine::Rect a = Grown(widget, width(kInnerEdge));
    const engine::Rect b = Grown(a, width(kBright));
    const engine::Rect c = Grown(b, width(kOuterEdge));
    std::vector<LookBand> bands;
    Band(bands, a, widget, kFocusEdge);
    Band(bands, b, a, kFocusBright);
    Band(bands, c, b, kFocusEdge);
    return bands;
}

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
