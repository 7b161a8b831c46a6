#include "engine/ads/InterstitialAd.h"

namespace engine::ads {

void InterstitialAd::Load(const std::string& unitId, const AdRequest&, LoadCallback callback) {
    LoadFrom<InterstitialAd>(unitId, "interstitial", std::move(callback));
}

void InterstitialAd::Show(GameBeneath beneath) {
    Present(0.0, nullptr, beneath);
}

}  // namespace engine::ads
