// The race manager of "JUMPING 1". It runs a race as every race manager does (RaceManager) with
// one bird field, `mainPlayer`, two background rings instead of one and no water. Online, the
// camera that rode along with the jumping bird is taken off it when the race ends.
#pragma once

#include <vector>

#include "engine/core/InstanceSlot.h"
#include "engine/core/Ref.h"
#include "game/race/RaceManager.h"

namespace game {

class Bird2;
class ParallaxBackground;

class GameManagerGameplay2 : public RaceManager {
  public:
    static inline engine::InstanceSlot<GameManagerGameplay2> Instance;

    engine::Ref<ParallaxBackground> parallaxBackground1;
    engine::Ref<ParallaxBackground> parallaxBackground2;
    engine::Ref<Bird2> mainPlayer;
    std::vector<engine::Ref<Bird2>> listToOrder;
    float timeHanldeOnline = 0.f;

    void Awake() override;

    Bird* MainBird() const override;

    engine::Sequence HandleStatusGameEnd() override;

    void ReportState(engine::StateFields& out) const override;

  protected:
    bool LevelHudKeepsMetres() const override { return false; }
    void OnOnlineEnd() override;
    void OnlineStartStep() override;
    // The "JUMPING 1" checks, five a second: dropping players who left, spectating a bird that is
    // racing, the end rules.
    void OnlineChecks() override;
    int PlaceAtEnd(Bird& local) override;

  private:
    // The room's "JUMPING 1" player list.
    std::vector<engine::Ref<Bird>> RoomBirds() const;
};

}  // namespace game
