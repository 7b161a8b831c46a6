#include "engine/ads/AdOverlay.h"

#include <cmath>
#include <string>

#include "engine/ads/AdUi.h"
#include "engine/ads/HouseAdNetwork.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::ads {

namespace {
const Vector4 kCallToAction{0.98f, 0.78f, 0.2f, 1.f};
const Vector4 kClose{0.f, 0.f, 0.f, 0.55f};
}  // namespace

AdOverlay& AdOverlay::Open(World& world, const HouseCreative& creative, double now,
                           double closableAt, bool holdsGame, Actions actions) {
    World::BuildScope scope(world);
    GameObject* root = ui::MakeCanvas(world, "adOverlay", kSortingOrder);
    auto* overlay = root->AddComponent<AdOverlay>();
    overlay->actions_ = std::move(actions);
    overlay->closableAt_ = closableAt;
    overlay->holdsGame_ = holdsGame;
    overlay->countdownOver_ = closableAt <= now + HouseAdNetwork::kTimeEpsilon;

    GameObject* panel =
        ui::MakeRect(world, *root, "adPanel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    panel->AddComponent<Image>()->SetColor(creative.background);
    ui::MakeText(world, *panel, "adBadgeText", "Ad", {{0, 1}, {0, 1}, {0, 1}, {40, -30}, {120, 60}},
                 32);
    ui::MakeText(world, *panel, "adTitleText", creative.title,
                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {1600, 160}}, 110);
    ui::MakeText(world, *panel, "adTaglineText", creative.tagline,
                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {1600, 100}}, 48);
    Ref<AdOverlay> self(overlay);
    ui::MakeButton(world, *panel, "adPromoButton", creative.callToAction,
                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -180}, {560, 130}}, kCallToAction,
                   [self] {
                       if (self && !self->closed_ && self->actions_.onClicked)
                           self->actions_.onClicked();
                   });
    overlay->closeButton_ =
        ui::MakeButton(world, *panel, "adCloseButton", "X",
                       {{1, 1}, {1, 1}, {1, 1}, {-30, -30}, {110, 110}}, kClose, [self] {
                           if (self) self->Close();
                       });
    overlay->closeButton_->SetBacksOut(true);
    if (!overlay->countdownOver_) {
        overlay->closeButton_->SetInteractable(false);
        overlay->countdownText_ =
            ui::MakeText(world, *panel, "adCountdownText", "",
                         {{1, 1}, {1, 1}, {1, 1}, {-160, -30}, {480, 110}}, 40);
        overlay->ShowRemaining(now);
    }
    return *overlay;
}

void AdOverlay::Tick(double now) {
    if (closed_ || countdownOver_) return;
    if (now + HouseAdNetwork::kTimeEpsilon < closableAt_) {
        ShowRemaining(now);
        return;
    }
    // Setting this makes later ticks return at the top, so the button and the text change only
    // once.
    countdownOver_ = true;
    if (closeButton_) closeButton_->SetInteractable(true);
    if (countdownText_) countdownText_->SetText("Reward earned");
}

void AdOverlay::ShowRemaining(double now) {
    if (!countdownText_) return;
    // Rounding up shows 4.2 remaining seconds as 5, so the text does not drop to 0 while the
    // player still has to wait.
    int seconds = static_cast<int>(std::ceil(closableAt_ - now));
    countdownText_->SetText("Reward in " + std::to_string(seconds) + " s");
}

void AdOverlay::Close() {
    if (closed_ || !countdownOver_) return;
    // Set before onClosed runs, so a second Close, even one made from inside that callback,
    // returns above and onClosed is called once.
    closed_ = true;
    gameObject().world().Destroy(&gameObject());
    if (actions_.onClosed) actions_.onClosed();
}

}  // namespace engine::ads
