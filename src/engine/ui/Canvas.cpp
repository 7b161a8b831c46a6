/*
 * Works out the rectangle and scale a canvas's children are laid out with. The render mode decides
 * first and keepsClearOfCovers_ second; a canvas that keeps clear takes its scale from rootRect(),
 * so the two agree. Both are computed on each call, so a resized window needs no notification.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

float Canvas::ScaleFactorFor(int screenWidth, int screenHeight) {
    // A 1280 x 1024 screen gives min(0.667, 0.948) = 0.667, so the full reference width just fits.
    return std::min(static_cast<float>(screenWidth) / kReferenceWidth,
                    static_cast<float>(screenHeight) / kReferenceHeight);
}

float Canvas::scaleFactor() const {
    if (renderMode_ == RenderMode::WorldSpace) return 1.f;
    if (keepsClearOfCovers_) {
        Rect area = rootRect();
        return std::min(area.width / kReferenceWidth, area.height / kReferenceHeight);
    }
    const InputState& input = world().input();
    return ScaleFactorFor(input.screenWidth(), input.screenHeight());
}

Rect Canvas::rootRect() const {
    if (renderMode_ == RenderMode::WorldSpace) {
        // Centred on the canvas's pivot; without a RectTransform, a reference-sized plane.
        Vector2 size{kReferenceWidth, kReferenceHeight};
        Vector2 pivot{0.5f, 0.5f};
        if (const auto* rect = GetComponent<RectTransform>()) {
            size = rect->sizeDelta();
            pivot = rect->pivot();
        }
        // Puts the pivot at the plane's origin: size 200 x 50 with pivot (0.5, 0) gives {-100, 0,
        // 200, 50}.
        return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    }
    const InputState& input = world().input();
    Rect screen{0.f, 0.f, static_cast<float>(input.screenWidth()),
                static_cast<float>(input.screenHeight())};
    if (keepsClearOfCovers_)
        if (const UiSystem* ui = world().FindModule<UiSystem>()) return ui->Uncovered(screen);
    return screen;
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the canvas's own component is not counted.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Awake() {
    // Whatever shows a canvas needs pointer handling; this is the one place sure to run first.
    world().Module<UiSystem>();
}

}  // namespace engine
