// The size of a banner in screen pixels.
//
// An anchored adaptive banner is as wide as asked (at most the screen) and as tall as the screen in
// its current orientation allows: the classic 320 x 50 shape, but never taller than a tenth of the
// screen's height (a landscape screen keeps most of its room for the game) and never under 50
// pixels, so the text stays readable.
#pragma once

namespace engine::ads {

struct AdSize {
    static constexpr int kMinimumHeight = 50;

    int width = 320;
    int height = 50;

    // For the screen as it is now (engine::Screen).
    static AdSize AnchoredAdaptive(int width);
    static AdSize AnchoredAdaptive(int width, int screenWidth, int screenHeight);

    bool operator==(const AdSize&) const = default;
};

}  // namespace engine::ads
