// The root of a UI tree. Layouts are authored for a 1920 x 1080 reference screen; on the real
// screen a canvas scales them by min(width / 1920, height / 1080), so the whole reference layout
// stays visible on any aspect ratio (the spare room goes to whatever anchors stretch). Every
// screen-space canvas covers the whole screen; canvases draw in ascending sorting order (equal
// orders in creation order), each above the ones drawn before it.
//
// A canvas that keeps clear of screen covers (SetKeepsClearOfCovers) lays out and scales the same
// way in the part of the screen that the banner strip leaves: what it anchors to the bottom sits
// above the banner at every window shape, and takes the whole screen back when the banner goes.
//
// A world-space canvas (names above the birds) is laid out in its own plane, one unit per
// reference pixel around its RectTransform, and drawn by the renderer at its transform; pointer
// input never reaches it. A canvas inside another canvas is an ordinary UI object of the outer one.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas : public Behaviour {
  public:
    static constexpr float kReferenceWidth = 1920.f;
    static constexpr float kReferenceHeight = 1080.f;

    enum class RenderMode { ScreenSpace, WorldSpace };

    static float ScaleFactorFor(int screenWidth, int screenHeight);

    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    bool keepsClearOfCovers() const { return keepsClearOfCovers_; }
    void SetKeepsClearOfCovers(bool keepClear) { keepsClearOfCovers_ = keepClear; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Reference pixels to screen pixels (1 in world space).
    float scaleFactor() const;
    // What the canvas's children are laid out against: the screen, or the canvas's own plane.
    Rect rootRect() const;
    // False for a canvas nested in another one.
    bool isRootCanvas() const;

    void Awake() override;

  private:
    RenderMode renderMode_ = RenderMode::ScreenSpace;
    int sortingOrder_ = 0;
    bool keepsClearOfCovers_ = false;
};

}  // namespace engine
