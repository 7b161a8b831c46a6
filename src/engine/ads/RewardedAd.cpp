/*
 * Passes rewarded loads and shows to the shared full-screen code, adding a countdown and a reward
 * action.
 */
#include "engine/ads/RewardedAd.h"

#include "engine/ads/HouseSettings.h"

namespace engine::ads {

const Reward RewardedAd::kHouseReward{"reward", 1};

void RewardedAd::Load(const std::string& unitId, const AdRequest&, LoadCallback callback) {
    LoadFrom<RewardedAd>(unitId, "rewarded", std::move(callback));
}

void RewardedAd::Show(std::function<void(Reward)> onUserEarnedReward) {
    // The countdown is read at show time, so a change after loading still counts.
    Present(HouseSettings::Read().rewardSeconds,
            [onUserEarnedReward = std::move(onUserEarnedReward)] {
                if (onUserEarnedReward) onUserEarnedReward(kHouseReward);
            });
}

}  // namespace engine::ads
