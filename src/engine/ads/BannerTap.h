// What takes the presses on a banner strip. A banner lies over the game, and over a race every
// press is play, so only a deliberate tap opens it: a press that begins on the strip, stays near
// where it began and is let go on it within a short while. A hold, a drag, or a press that began
// anywhere else opens nothing.
#pragma once

#include <functional>

#include "engine/ui/Selectable.h"

namespace engine::ads {

class BannerTap : public Selectable {
  public:
    // Longest press that still counts as a tap, in unscaled seconds.
    static constexpr double kLongestTap = 0.3;
    // How far a tap may wander, as a share of the strip's height.
    static constexpr float kSlop = 0.25f;

    std::function<void()> onTap;

  protected:
    void OnPointerDown(Vector2 position, const Rect& rect) override;
    void OnDrag(Vector2 position, const Rect& rect) override;
    void OnPointerClick() override;

  private:
    double pressedAt_ = 0.0;
    Vector2 start_{0.f};
    bool wandered_ = false;
};

}  // namespace engine::ads
