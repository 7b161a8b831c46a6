// A full-screen ad for the moment the app opens, made for one screen orientation.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/FullScreenAd.h"

namespace engine::ads {

class AppOpenAd : public FullScreenAd {
  public:
    using LoadCallback =
        std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;

    static void Load(const std::string& unitId, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback callback);

    void Show();

  private:
    friend class FullScreenAd;  // LoadFrom makes them
    using FullScreenAd::FullScreenAd;
};

}  // namespace engine::ads
