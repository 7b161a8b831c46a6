#include "engine/ads/HouseAdNetwork.h"

#include <algorithm>
#include <optional>

#include "engine/ads/AdOverlay.h"
#include "engine/ads/HouseSettings.h"
#include "engine/core/World.h"

namespace engine::ads {

HouseAdNetwork::HouseAdNetwork() : token_(std::make_shared<HouseAdNetwork*>(this)) {}

HouseAdNetwork& HouseAdNetwork::Of(World& world) {
    return world.Module<HouseAdNetwork>();
}

HouseAdNetwork& HouseAdNetwork::Current() {
    return Of(World::Current());
}

HouseAdNetwork* HouseAdNetwork::From(const Token& token) {
    // The token expires together with token_, so the raw pointer inside is read only while the
    // network still owns it.
    std::shared_ptr<HouseAdNetwork*> alive = token.lock();
    return alive ? *alive : nullptr;
}

void HouseAdNetwork::OnFrameStart() {
    now_ += world_->timeState().unscaledDeltaTime;

    // Dropped before the tick because the loop below dereferences its entries unchecked.
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(),
                                   [](const Ref<AdOverlay>& o) { return !o || o->isClosed(); }),
                    overlays_.end());
    for (const Ref<AdOverlay>& overlay : overlays_) overlay->Tick(now_);

    // Only what is due now and was posted before this pass runs; the rest keeps its order.
    std::vector<Pending> due;
    // Actions not yet due move to the front in their old order. The due tail is moved out before
    // anything runs, because an action may call Post and grow pending_.
    auto split = std::stable_partition(pending_.begin(), pending_.end(), [this](const Pending& p) {
        return p.due > now_ + kTimeEpsilon;
    });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    // Equal times run in posting order: of two actions due at 3.0 with orders 7 and 8, 7 goes
    // first.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Pending& p : due) p.action();
}

void HouseAdNetwork::Initialize(std::function<void()> onComplete) {
    Post(0.0, [this, onComplete = std::move(onComplete)] {
        initialized_ = true;
        if (onComplete) onComplete();
    });
}

void HouseAdNetwork::RequestFill(const std::string& unitId, const std::string& format,
                                 FillCallback callback) {
    HouseSettings settings = HouseSettings::Read();
    std::optional<AdError> error;
    if (unitId.empty()) {
        error = AdError{AdErrorCode::InvalidRequest, "The ad unit id is empty."};
    } else if (!settings.forceError.empty()) {
        error = AdError{AdErrorCode::Forced, settings.forceError};
    } else if (settings.fillRate < 1.0) {
        // minstd_rand gives 1 .. max; spread that over [0, 1).
        double draw = static_cast<double>(fillDraws_() - 1) / static_cast<double>(fillDraws_.max());
        // At a rate of 0.25 a draw of 0.1 fills and one of 0.25 does not; a rate of 0 refuses
        // every draw.
        if (draw >= settings.fillRate)
            error = AdError{AdErrorCode::NoFill, "No fill: the house network has no ad right now."};
    }
    if (error) {
        // The action owns a copy of the error, so the pointer handed to the callback is good only
        // during that call.
        Post(settings.loadSeconds,
             [callback = std::move(callback), error = *error] { callback(nullptr, &error); });
        return;
    }
    // Only successful loads advance fills_: the first takes creative 0 as "house-1", the sixth
    // wraps to creative 0 as "house-6".
    const HouseCreative& creative = HouseCreativeAt(fills_);
    ++fills_;
    Fill fill{{"house-" + std::to_string(fills_), unitId, format, creative.title}, creative};
    Post(settings.loadSeconds,
         [callback = std::move(callback), fill = std::move(fill)] { callback(&fill, nullptr); });
}

void HouseAdNetwork::Post(double delay, std::function<void()> action) {
    pending_.push_back({now_ + std::max(0.0, delay), nextOrder_++, std::move(action)});
}

void HouseAdNetwork::Track(AdOverlay& overlay) {
    overlays_.emplace_back(&overlay);
}

bool HouseAdNetwork::CoversGame() const {
    return std::any_of(overlays_.begin(), overlays_.end(), [](const Ref<AdOverlay>& o) {
        return o && !o->isClosed() && o->holdsGame();
    });
}

bool HouseAdNetwork::IsShowingFullScreen() const {
    // A closed overlay stays listed until the next frame start, hence the isClosed check.
    return std::any_of(overlays_.begin(), overlays_.end(),
                       [](const Ref<AdOverlay>& o) { return o && !o->isClosed(); });
}

}  // namespace engine::ads
