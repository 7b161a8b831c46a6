// The online race's progress bar: two markers along a bar, the local player's bird and one
// opponent's, each placed in proportion to how far its bird has come along the course. It binds
// the birds and the course length on the first frame the online race is playing and keeps them;
// a "FLYING 1" race, measured in time, leaves it idle.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

namespace game {

class Bird;
class Bird1;
class Bird2;
class Bird3;
class Bird4;

class Progress : public engine::Behaviour {
  public:
    float minPosX = 0.f;                            // scene
    float maxPosX = 0.f;                            // scene
    engine::Ref<engine::RectTransform> playerRect;  // scene
    engine::Ref<engine::RectTransform> enemyRect;   // scene
    bool onceTimeSetup = true;
    engine::Ref<Bird1> birdPlayer1, birdEnemy1;
    engine::Ref<Bird2> birdPlayer2, birdEnemy2;
    engine::Ref<Bird3> birdPlayer3, birdEnemy3;
    engine::Ref<Bird4> birdPlayer5, birdEnemy5;
    float roadDistance = 0.f;
    float x = 0.f;
    float y = 0.f;

    void Update() override;

    // Where a marker goes for a bird `distance` along a course `roadDistance` long.
    float MarkerX(float distance) const;

  private:
    template <class T>
    void Bind(engine::Ref<T>& player, engine::Ref<T>& enemy);
    void Place(engine::RectTransform* marker, const Bird* bird);
};

}  // namespace game
