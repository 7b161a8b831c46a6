// A full-screen ad shown between two moments of play; the player may close it at once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/FullScreenAd.h"

namespace engine::ads {

class InterstitialAd : public FullScreenAd {
  public:
    // Exactly one of the two is set.
    using LoadCallback =
        std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;

    // Loads on the current world's network; `callback` runs at a frame start after the load time.
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback callback);

    void Show(GameBeneath beneath = GameBeneath::Held);

  private:
    friend class FullScreenAd;  // LoadFrom makes them
    using FullScreenAd::FullScreenAd;
};

}  // namespace engine::ads
