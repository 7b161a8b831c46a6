/*
 * Works out a banner's height from its width and the screen's height.
 */
#include "engine/ads/AdSize.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace engine::ads {

AdSize AdSize::AnchoredAdaptive(int width) {
    return AnchoredAdaptive(width, Screen::width(), Screen::height());
}

AdSize AdSize::AnchoredAdaptive(int width, int screenWidth, int screenHeight) {
    // The inner max keeps the upper bound at 1 or more, because std::clamp needs ordered bounds.
    width = std::clamp(width, 1, std::max(1, screenWidth));
    int classic = static_cast<int>(std::lround(width * 50.0 / 320.0));
    int tenth = static_cast<int>(std::lround(screenHeight / 10.0));
    // A width of 1080 on a 1920 high screen gives classic 169 and tenth 192, so the height is 169.
    return {width, std::max(kMinimumHeight, std::min(classic, tenth))};
}

}  // namespace engine::ads
