#include "engine/ads/AppOpenAd.h"

namespace engine::ads {

void AppOpenAd::Load(const std::string& unitId, ScreenOrientation orientation, const AdRequest&,
                     LoadCallback callback) {
    // The house creatives lay themselves out for any screen; the orientation only travels into
    // the response, where a log reader can see what was asked for.
    LoadFrom<AppOpenAd>(
        unitId,
        orientation == ScreenOrientation::Portrait ? "app open (portrait)" : "app open (landscape)",
        std::move(callback));
}

void AppOpenAd::Show() {
    Present(0.0, nullptr);
}

}  // namespace engine::ads
