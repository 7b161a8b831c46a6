// The race manager of the "DASHING", "JUMPING 2" and both "FLYING" scenes. It runs a race as every
// race manager does (RaceManager) with one main bird field per game type, the water of the climbs,
// the food target of a "FLYING 1" level and the online results ranked by distance. Other
// components reach it through Instance only.
#pragma once

#include <vector>

#include "engine/core/InstanceSlot.h"
#include "engine/core/Ref.h"
#include "game/race/RaceManager.h"

namespace game {

class Bird1;
class Bird3;
class Bird4;
class ParallaxBackground;
class WaterMovement;

class GameManagerGameplay1 : public RaceManager {
  public:
    static inline engine::InstanceSlot<GameManagerGameplay1> Instance;

    engine::Ref<ParallaxBackground> parallaxBackground;
    engine::Ref<Bird1> mainPlayerBird1;
    engine::Ref<Bird3> mainPlayerBird3;
    engine::Ref<Bird4> mainPlayerBird4;
    engine::Ref<Bird4> mainPlayerBird5;
    engine::Ref<WaterMovement> waterMovement;
    bool onceTimeDeath = true;
    int maxCountFood = 0;
    float timeHandleOnline = -1.f;

    void Awake() override;

    // The main bird field of the scene's game type.
    Bird* MainBird() const override;
    std::vector<Bird*> MainBirds() const override;

    engine::Sequence HandleStatusGameEnd() override;

    void ReportState(engine::StateFields& out) const override;

  protected:
    float EndlessMeasure(const Bird& bird) const override;
    // "FLYING 1" Level mode: the food bar, and the level won on the last food of the target.
    void UpdateFoodGoal() override;
    // Dropping players who left, spectating, the "FLYING 1" place at death and the end rules.
    void OnlineChecks() override;
    // By distance; in "FLYING 1" by when the birds fell.
    int PlaceAtEnd(Bird& local) override;

  private:
    // The room's player list of this scene's game type.
    std::vector<engine::Ref<Bird>> PlayersOfRoom() const;
};

}  // namespace game
