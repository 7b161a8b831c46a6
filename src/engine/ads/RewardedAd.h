// A full-screen ad that grants a reward for watching: its close button waits out a countdown
// ("ads.rewardSeconds"), and closing it reports the reward before the closed event.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/FullScreenAd.h"

namespace engine::ads {

class RewardedAd : public FullScreenAd {
  public:
    using LoadCallback =
        std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;

    // What every house rewarded ad grants; the game gives it its meaning.
    static const Reward kHouseReward;

    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback callback);

    void Show(std::function<void(Reward)> onUserEarnedReward);

  private:
    friend class FullScreenAd;  // LoadFrom makes them
    using FullScreenAd::FullScreenAd;
};

}  // namespace engine::ads
