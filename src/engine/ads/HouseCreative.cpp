/*
 * Holds the fixed list of promotions and maps a running fill count onto it, wrapping around at the
 * end.
 */
#include "engine/ads/HouseCreative.h"

#include <array>

namespace engine::ads {

namespace {

const std::array<HouseCreative, 5> kCreatives = {{
    {"Pebble Pilots",
     "Skip stones across forty sunny lakes.",
     "PLAY FREE",
     {0.16f, 0.42f, 0.72f, 1.f}},
    {"Lantern Harbour",
     "Guide the night boats home, one light at a time.",
     "PLAY NOW",
     {0.12f, 0.14f, 0.32f, 1.f}},
    {"Tiny Orchard",
     "Grow, pick and trade a whole valley of fruit.",
     "GET IT FREE",
     {0.22f, 0.55f, 0.25f, 1.f}},
    {"Kite Day", "Ride the wind higher than every friend.", "PLAY FREE", {0.85f, 0.45f, 0.2f, 1.f}},
    {"Snowball Sprint",
     "Roll downhill, grow huge, don't hit the trees.",
     "PLAY NOW",
     {0.45f, 0.6f, 0.8f, 1.f}},
}};

}  // namespace

const HouseCreative& HouseCreativeAt(int index) {
    int n = static_cast<int>(kCreatives.size());
    // The remainder of a negative index is negative in C++, so n is added before the second
    // modulo: with 5 entries, -1 gives -1, then 4, and 7 gives 2, then 7, then 2.
    return kCreatives[((index % n) + n) % n];
}

}  // namespace engine::ads
