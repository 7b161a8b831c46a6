// A randomized object of the courses run by GameManagerGameplay1: each copy may draw its own
// scale, sideways (and depth) position and heading from the ranges set on it, on its first frame.
// The depth is drawn only when both of its bounds are set (non-zero). Online the master client
// draws and sends the values to every peer (later joiners too), scale first, then the position,
// then the heading.
#pragma once

#include "engine/core/Component.h"

namespace net {
class NetworkView;
}

namespace game {

class ObjectGameplay3 : public engine::Behaviour {
  public:
    bool isRandomScale = true;  // scene
    float minScaleX = 0.f, maxScaleX = 0.f;
    float minScaleY = 0.f, maxScaleY = 0.f;
    float minScaleZ = 0.f, maxScaleZ = 0.f;
    bool isRandomPosition = false;  // scene
    float minPosX = 0.f, maxPosX = 0.f;
    float minPosZ = 0.f, maxPosZ = 0.f;
    bool isRandomRotation = false;  // scene
    float minRotY = 0.f, maxRotY = 0.f;
    net::NetworkView* netView = nullptr;

    void Awake() override;
    void Start() override;

    void SetTransformScale_RPC(float x, float y, float z);
    void SetTransformPosition_RPC(float x, float y, float z);
    void SetTransformRotation_RPC(float x, float y, float z);
    void SetTransformScale(int idView, float x, float y, float z);
    void SetTransformPosition(int idView, float x, float y, float z);
    void SetTransformRotation(int idView, float x, float y, float z);
};

}  // namespace game
