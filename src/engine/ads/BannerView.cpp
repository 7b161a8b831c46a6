#include "engine/ads/BannerView.h"

#include "engine/ads/AdOverlay.h"
#include "engine/ads/BannerStrip.h"

namespace engine::ads {

namespace {
const AdValue kHouseValue{0, "USD"};
}  // namespace

BannerView::BannerView(HouseAdNetwork& network, std::string unitId, AdSize size)
    : network_(network.token()), unitId_(std::move(unitId)), size_(size) {}

std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, AdSize size,
                                               AdPosition position) {
    HouseAdNetwork& network = HouseAdNetwork::Current();
    std::shared_ptr<BannerView> view(new BannerView(network, unitId, size));
    // The strip's handler holds the view weakly; a shared pointer here would let the strip keep
    // the view alive, and dropping the view would no longer remove the strip.
    std::weak_ptr<BannerView> weak = view;
    view->strip_ = &BannerStrip::Create(network.world(), size, position, [weak] {
        if (std::shared_ptr<BannerView> alive = weak.lock()) alive->Expand();
    });
    return view;
}

BannerView::~BannerView() {
    // A view dropped without Destroy() must not leave a dead strip on the screen.
    if (strip_) strip_->Remove();
}

void BannerView::LoadAd(const AdRequest&) {
    HouseAdNetwork* network = HouseAdNetwork::From(network_);
    if (!network || destroyed_) return;
    network->RequestFill(
        unitId_, "banner",
        [self = shared_from_this()](const HouseAdNetwork::Fill* fill, const AdError* error) {
            // The pending load shares ownership of the view, so it can outlive Destroy and has to
            // check for it here.
            if (self->destroyed_) return;
            if (!fill) {
                self->OnBannerAdLoadFailed.Raise(*error);
                return;
            }
            self->Filled(*fill);
        });
}

void BannerView::Filled(const HouseAdNetwork::Fill& fill) {
    creative_ = fill.creative;
    responseInfo_ = fill.responseInfo;
    if (strip_) strip_->Show(creative_);
    OnBannerAdLoaded.Raise();
    // Seen from now on: the impression comes with the next frame, like any other event.
    Deliver([](BannerView& view) { view.OnAdImpressionRecorded.Raise(); });
    Deliver([](BannerView& view) { view.OnAdPaid.Raise(kHouseValue); });
}

void BannerView::Expand() {
    HouseAdNetwork* network = HouseAdNetwork::From(network_);
    if (!network || destroyed_) return;
    Deliver([](BannerView& view) { view.OnAdClicked.Raise(); });
    if (network->IsShowingFullScreen()) return;
    AdOverlay::Actions actions;
    actions.onClosed = [self = shared_from_this()] {
        self->Deliver([](BannerView& view) { view.OnAdFullScreenContentClosed.Raise(); });
    };
    double now = network->now();
    network->Track(
        AdOverlay::Open(network->world(), creative_, now, now, true, std::move(actions)));
    Deliver([](BannerView& view) { view.OnAdFullScreenContentOpened.Raise(); });
}

void BannerView::Destroy() {
    destroyed_ = true;
    if (strip_) strip_->Remove();
    // With the reference emptied, the destructor does not remove the strip a second time.
    strip_.Reset();
    OnBannerAdLoaded.Clear();
    OnBannerAdLoadFailed.Clear();
    OnAdPaid.Clear();
    OnAdImpressionRecorded.Clear();
    OnAdClicked.Clear();
    OnAdFullScreenContentOpened.Clear();
    OnAdFullScreenContentClosed.Clear();
}

void BannerView::Deliver(std::function<void(BannerView&)> raise) {
    HouseAdNetwork* network = HouseAdNetwork::From(network_);
    if (!network) return;
    network->Post(0.0, [self = shared_from_this(), raise = std::move(raise)] {
        if (!self->destroyed_) raise(*self);
    });
}

}  // namespace engine::ads
