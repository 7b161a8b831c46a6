/*
 * Tells a tap from a hold or a drag by the time and place recorded at the press.
 */
#include "engine/ads/BannerTap.h"

#include <glm/geometric.hpp>

#include "engine/core/World.h"

namespace engine::ads {

void BannerTap::OnPointerDown(Vector2 position, const Rect&) {
    pressedAt_ = world().timeState().unscaledTime;
    start_ = position;
    wandered_ = false;
}

void BannerTap::OnDrag(Vector2 position, const Rect& rect) {
    // On a strip 100 high the limit is 25; coming back does not clear the flag, only a new press
    // does.
    if (glm::length(position - start_) > rect.height * kSlop) wandered_ = true;
}

void BannerTap::OnPointerClick() {
    double held = world().timeState().unscaledTime - pressedAt_;
    // The small margin lets a press of exactly kLongestTap pass despite floating-point rounding.
    if (wandered_ || held > kLongestTap + 1e-9) return;
    if (onTap) onTap();
}

}  // namespace engine::ads
