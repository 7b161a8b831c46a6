// What interstitial, rewarded and app-open ads share: a filled ad that can be shown once, as a
// full-screen overlay, and tells the game what happens through its events.
//
// Life of an ad: ready (CanShowAd) -> showing -> shown; Destroy() at any point ends it. Showing an
// ad that is not ready, or while another full-screen ad is up, raises OnAdFullScreenContentFailed.
// A destroyed ad raises nothing more and lets go of its handlers; an overlay it already put up
// stays until the player closes it. Events arrive at frame starts (see HouseAdNetwork); one
// posted before Destroy() is dropped.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/AdEvent.h"
#include "engine/ads/AdTypes.h"
#include "engine/ads/HouseAdNetwork.h"

namespace engine::ads {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
  public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdEvent<AdValue> OnAdPaid;
    AdEvent<> OnAdImpressionRecorded;
    AdEvent<> OnAdClicked;
    AdEvent<> OnAdFullScreenContentOpened;
    AdEvent<> OnAdFullScreenContentClosed;
    AdEvent<AdError> OnAdFullScreenContentFailed;

    bool CanShowAd() const;
    // Its overlay is on the screen (even after Destroy(), which leaves the overlay up).
    bool IsShowing() const;
    // Takes the overlay down as its close button would, when the game cannot wait for the
    // player (a race that starts); nothing while a countdown holds the close button back.
    void Dismiss();
    void Destroy();
    const ResponseInfo& GetResponseInfo() const { return fill_.responseInfo; }

  protected:
    FullScreenAd(HouseAdNetwork::Token network, HouseAdNetwork::Fill fill);

    // The Load of each format: asks the current world's network for a fill and hands `callback`
    // either a new `Ad` or the error, at a frame start after the load time.
    template <class Ad, class Callback>
    static void LoadFrom(const std::string& unitId, const std::string& format, Callback callback) {
        HouseAdNetwork& network = HouseAdNetwork::Current();
        network.RequestFill(unitId, format,
                            [token = network.token(), callback = std::move(callback)](
                                const HouseAdNetwork::Fill* fill, const AdError* error) {
                                if (!fill) {
                                    callback(nullptr, *error);
                                    return;
                                }
                                callback(std::shared_ptr<Ad>(new Ad(token, *fill)), std::nullopt);
                            });
    }

    // Puts the overlay up. `holdCloseSeconds` keeps its close button back; `beforeClosed` runs
    // (as a delivery) just before the closed event.
    void Present(double holdCloseSeconds, std::function<void()> beforeClosed,
                 GameBeneath beneath = GameBeneath::Held);

  private:
    enum class State { Ready, Showing, Shown, Destroyed };

    // Posts `raise` for the next frame start; dropped if the ad is destroyed by then.
    void Deliver(std::function<void(FullScreenAd&)> raise);
    void Fail(AdErrorCode code, const std::string& message);

    HouseAdNetwork::Token network_;
    HouseAdNetwork::Fill fill_;
    State state_ = State::Ready;
    Ref<AdOverlay> overlay_;
};

}  // namespace engine::ads
