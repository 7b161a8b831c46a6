// The house advertising network: our stand-in for a mobile ad network, running inside the game as
// an engine module. It fills loads with promotions for the studio's other games and puts the ads
// on screen with the engine's own UI, so the game's advertising code runs the same everywhere,
// headless included.
//
// Time. The network keeps its own clock, advanced at every frame start by the frame's unscaled
// length: loads and countdowns ignore the time scale (a paused race still shows its ad), and a
// headless run at a fixed frame rate repeats exactly.
//
// Delivery. Every load callback and ad event is posted here and runs at a frame start, on the main
// thread, never inside the call that caused it. What a delivery posts waits for the next frame,
// so no chain of callbacks can hold a frame up. The module runs after the UI's clicks, so a close
// clicked this frame is reported this frame.
//
// Lifetime. Ads hold a weak token of their network; once its world is gone they do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/ads/AdTypes.h"
#include "engine/ads/HouseCreative.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"

namespace engine {
class World;
}

namespace engine::ads {

class AdOverlay;

class HouseAdNetwork : public EngineModule {
  public:
    using Token = std::weak_ptr<HouseAdNetwork*>;

    // Frame lengths like 1/60 add up with rounding; "after 1 s" must still land on the 60th frame.
    static constexpr double kTimeEpsilon = 1e-9;

    // What a successful load gets.
    struct Fill {
        ResponseInfo responseInfo;
        HouseCreative creative;
    };
    // Exactly one of the two is set.
    using FillCallback = std::function<void(const Fill* fill, const AdError* error)>;

    HouseAdNetwork();

    // The network of `world` (created on first use).
    static HouseAdNetwork& Of(World& world);
    static HouseAdNetwork& Current();
    // The network behind `token`, or null once its world is gone.
    static HouseAdNetwork* From(const Token& token);

    int Priority() const override { return 100; }
    void OnFrameStart() override;
    // A full-screen ad holds the game while it is up, as the screen of an ad network's own
    // activity holds a phone's game beneath it, unless it was shown over a game that must go on
    // (see GameBeneath). The player's input is the ad's either way.
    bool CoversGame() const override;
    bool TakesInput() const override { return IsShowingFullScreen(); }

    // `onComplete` runs at the next frame start. Loads do not wait for it.
    void Initialize(std::function<void()> onComplete);
    bool isInitialized() const { return initialized_; }

    // Decides now, from the settings, whether the load of a `format` ad for `unitId` fills, and
    // answers after the load time.
    void RequestFill(const std::string& unitId, const std::string& format, FillCallback callback);

    // Runs `action` at the first frame start at least `delay` unscaled seconds from now.
    void Post(double delay, std::function<void()> action);
    double now() const { return now_; }

    // Full-screen overlays count down on the network's clock; one is on screen at a time.
    void Track(AdOverlay& overlay);
    bool IsShowingFullScreen() const;

    World& world() const { return *world_; }
    Token token() const { return token_; }

  private:
    struct Pending {
        double due;
        uint64_t order;
        std::function<void()> action;
    };

    double now_ = 0.0;
    uint64_t nextOrder_ = 0;
    std::vector<Pending> pending_;
    std::vector<Ref<AdOverlay>> overlays_;
    bool initialized_ = false;
    int fills_ = 0;
    // Fill draws come from the network's own generator, so a fill rate below 1 neither touches
    // the game's generator nor changes from run to run.
    std::minstd_rand fillDraws_{20240611u};
    std::shared_ptr<HouseAdNetwork*> token_;
};

}  // namespace engine::ads
