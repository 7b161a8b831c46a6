// The house network's knobs. They are run settings, read when they matter (each load, each show),
// so a test, a bot or a player without a network can change them between two loads. An empty
// setting means its default; a value that is not a number, or lies outside its range, is logged
// and replaced by the default or the nearest end of the range.
#pragma once

#include <string>

namespace engine::ads {

struct HouseSettings {
    // "ads.loadSeconds": unscaled seconds a load takes before its callback.
    double loadSeconds = 1.0;
    // "ads.fillRate": share of loads that get an ad, 0..1.
    double fillRate = 1.0;
    // "ads.forceError": when set, every load fails with this text.
    std::string forceError;
    // "ads.rewardSeconds": unscaled seconds a rewarded ad keeps its close button back.
    double rewardSeconds = 5.0;

    static HouseSettings Read();
};

}  // namespace engine::ads
