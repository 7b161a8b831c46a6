// An obstacle pair of the "DASHING" course. Each copy draws its own height and opening from two
// six-level tables on its first frame, and offline removes itself once it lies well behind the
// bird (never in its first two seconds). Online the master client draws and sends the values to
// every peer (later joiners too), and nobody removes the pair.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Transform;
}

namespace net {
class NetworkView;
}

namespace game {

class ObjectGamePlay1 : public engine::Behaviour {
  public:
    // Local y of the pair's second obstacle by opening level 1..6, and of the pair by height level.
    static constexpr float kOpening[6] = {19.f, 18.6f, 18.2f, 17.8f, 17.4f, 17.4f};
    static constexpr float kHeight[6] = {1.8f, 1.2f, 0.6f, 0.f, -0.6f, -1.2f};
    static constexpr float kRemoveAfter = 2.f;
    static constexpr float kRemoveBehind = 15.f;

    engine::Transform* twoObjectTransform = nullptr;
    int levelHep = 6;
    int levelCao = 6;
    net::NetworkView* netView = nullptr;
    float time = 0.f;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetTransformLocalPosition1_RPC(float x, float y, float z);
    void SetTransformLocalPosition2_RPC(float x, float y, float z);
    // The opening: the local position of the pair's second obstacle.
    void SetTransformLocalPosition1(int idView, float x, float y, float z);
    // The height: the local position of the pair.
    void SetTransformLocalPosition2(int idView, float x, float y, float z);
};

}  // namespace game
