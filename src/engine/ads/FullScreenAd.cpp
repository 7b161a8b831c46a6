#include "engine/ads/FullScreenAd.h"

#include "engine/ads/AdOverlay.h"

namespace engine::ads {

namespace {
// House ads earn the studio nothing, but the game still hears that an impression was paid.
const AdValue kHouseValue{0, "USD"};
}  // namespace

FullScreenAd::FullScreenAd(HouseAdNetwork::Token network, HouseAdNetwork::Fill fill)
    : network_(std::move(network)), fill_(std::move(fill)) {}

bool FullScreenAd::CanShowAd() const {
    return state_ == State::Ready && HouseAdNetwork::From(network_);
}

bool FullScreenAd::IsShowing() const {
    return overlay_ && !overlay_->isClosed();
}

void FullScreenAd::Dismiss() {
    if (IsShowing()) overlay_->Close();
}

void FullScreenAd::Destroy() {
    state_ = State::Destroyed;
    OnAdPaid.Clear();
    OnAdImpressionRecorded.Clear();
    OnAdClicked.Clear();
    OnAdFullScreenContentOpened.Clear();
    OnAdFullScreenContentClosed.Clear();
    OnAdFullScreenContentFailed.Clear();
}

void FullScreenAd::Present(double holdCloseSeconds, std::function<void()> beforeClosed,
                           GameBeneath beneath) {
    HouseAdNetwork* network = HouseAdNetwork::From(network_);
    if (!network || state_ == State::Destroyed) return;
    if (state_ != State::Ready) {
        Fail(AdErrorCode::AlreadyShown, "The ad has already been shown.");
        return;
    }
    if (network->IsShowingFullScreen()) {
        Fail(AdErrorCode::AnotherAdShowing, "Another full-screen ad is already showing.");
        return;
    }
    state_ = State::Showing;
    // The overlay keeps the ad alive while it is up, so the game may drop its own reference.
    std::shared_ptr<FullScreenAd> self = shared_from_this();
    AdOverlay::Actions actions;
    actions.onClicked = [self] { self->Deliver([](FullScreenAd& ad) { ad.OnAdClicked.Raise(); }); };
    actions.onClosed = [self, beforeClosed = std::move(beforeClosed)] {
        if (self->state_ == State::Destroyed) return;
        self->state_ = State::Shown;
        if (beforeClosed) self->Deliver([beforeClosed](FullScreenAd&) { beforeClosed(); });
        self->Deliver([](FullScreenAd& ad) { ad.OnAdFullScreenContentClosed.Raise(); });
    };
    double now = network->now();
    AdOverlay& overlay =
        AdOverlay::Open(network->world(), fill_.creative, now, now + holdCloseSeconds,
                        beneath == GameBeneath::Held, std::move(actions));
    network->Track(overlay);
    overlay_ = &overlay;
    Deliver([](FullScreenAd& ad) { ad.OnAdFullScreenContentOpened.Raise(); });
    Deliver([](FullScreenAd& ad) { ad.OnAdImpressionRecorded.Raise(); });
    Deliver([](FullScreenAd& ad) { ad.OnAdPaid.Raise(kHouseValue); });
}

void FullScreenAd::Deliver(std::function<void(FullScreenAd&)> raise) {
    HouseAdNetwork* network = HouseAdNetwork::From(network_);
    if (!network) return;
    network->Post(0.0, [self = shared_from_this(), raise = std::move(raise)] {
        if (self->state_ != State::Destroyed) raise(*self);
    });
}

void FullScreenAd::Fail(AdErrorCode code, const std::string& message) {
    // The error is copied into the posted function because it is raised only after this call has
    // returned.
    AdError error{code, message};
    Deliver([error](FullScreenAd& ad) { ad.OnAdFullScreenContentFailed.Raise(error); });
}

}  // namespace engine::ads
