// A banner ad: a strip at the edge of the screen that shows whatever its last load filled. A tap
// on it opens the promotion full screen (clicked, then full-screen opened; closing it raises
// full-screen closed). A failed load leaves the strip as it was.
//
// Make one with Create (its events hold on to the view through shared ownership); Destroy()
// removes the strip and silences it. Events arrive at frame starts (see HouseAdNetwork).
#pragma once

#include <memory>
#include <string>

#include "engine/ads/AdEvent.h"
#include "engine/ads/AdSize.h"
#include "engine/ads/AdTypes.h"
#include "engine/ads/HouseAdNetwork.h"
#include "engine/core/Ref.h"

namespace engine::ads {

class BannerStrip;

class BannerView : public std::enable_shared_from_this<BannerView> {
  public:
    // On the current world's network; nothing shows before the first fill.
    static std::shared_ptr<BannerView> Create(const std::string& unitId, AdSize size,
                                              AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    AdEvent<> OnBannerAdLoaded;
    AdEvent<AdError> OnBannerAdLoadFailed;
    AdEvent<AdValue> OnAdPaid;
    AdEvent<> OnAdImpressionRecorded;
    AdEvent<> OnAdClicked;
    AdEvent<> OnAdFullScreenContentOpened;
    AdEvent<> OnAdFullScreenContentClosed;

    void LoadAd(const AdRequest& request);
    void Destroy();

    const AdSize& size() const { return size_; }
    // Of the last fill; empty before the first.
    const ResponseInfo& GetResponseInfo() const { return responseInfo_; }

  private:
    BannerView(HouseAdNetwork& network, std::string unitId, AdSize size);

    void Filled(const HouseAdNetwork::Fill& fill);
    void Expand();
    void Deliver(std::function<void(BannerView&)> raise);

    HouseAdNetwork::Token network_;
    std::string unitId_;
    AdSize size_;
    Ref<BannerStrip> strip_;
    HouseCreative creative_;
    ResponseInfo responseInfo_;
    bool destroyed_ = false;
};

}  // namespace engine::ads
