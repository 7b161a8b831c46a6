// A full-screen house ad on the player's screen: a canvas above everything else (so the game
// underneath gets no clicks), the promotion, a call-to-action button ("adPromoButton") and a
// close button ("adCloseButton"). With a countdown (rewarded ads) the close button stays
// unusable and "adCountdownText" counts down until the time is up.
//
// The overlay belongs to the player, not to the ad: it survives scene loads and stays until it is
// closed, even when the game destroys the ad meanwhile (the ad then just hears nothing).
#pragma once

#include <functional>

#include "engine/ads/HouseCreative.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class World;
class Button;
class Text;
}  // namespace engine

namespace engine::ads {

class AdOverlay : public Component {
  public:
    static constexpr int kSortingOrder = 32000;

    struct Actions {
        std::function<void()> onClicked;
        // The player closed it (which takes a finished countdown).
        std::function<void()> onClosed;
    };

    // Shows `creative` now; the close button becomes usable once the network's clock reaches
    // `closableAt` (a time at or before `now` means at once). `holdsGame` says whether the game
    // beneath stops while it is up.
    static AdOverlay& Open(World& world, const HouseCreative& creative, double now,
                           double closableAt, bool holdsGame, Actions actions);

    // The network's clock moved on to `now`.
    void Tick(double now);
    // What the close button does; nothing while the countdown runs.
    void Close();

    bool isClosed() const { return closed_; }
    bool holdsGame() const { return holdsGame_; }
    bool countdownOver() const { return countdownOver_; }

  private:
    void ShowRemaining(double now);

    Ref<Button> closeButton_;
    Ref<Text> countdownText_;
    double closableAt_ = 0.0;
    bool countdownOver_ = true;
    bool closed_ = false;
    bool holdsGame_ = true;
    Actions actions_;
};

}  // namespace engine::ads
