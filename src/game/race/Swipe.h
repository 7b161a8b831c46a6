// Turns the primary pointer into taps and four-way swipes. One-frame flags are true only on the
// frame of the event; latched flags stay from the moment a drag crosses the threshold until the
// pointer is released or a consumer clears them, so each drag is recognised once.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class Swipe : public engine::Behaviour {
  public:
    bool tap = false;
    bool swipeLeft = false;
    bool swipeRight = false;
    bool swipeUp = false;
    bool swipeDown = false;
    bool isDraging = false;
    engine::Vector2 startTouch{0.f};
    engine::Vector2 swipeDelta{0.f};
    float maxDistanceSwipe = 30.f;  // 15 from the first frame on
    bool isEventHandle = false;
    bool isEventHandleLeft = false;
    bool isEventHandleRight = false;
    bool onceTime = true;

    bool Tap() const { return tap; }
    engine::Vector2 SwipeDelta() const { return swipeDelta; }
    bool SwipeLeft() const { return swipeLeft; }
    bool SwipeRight() const { return swipeRight; }
    bool SwipeUp() const { return swipeUp; }
    bool SwipeDown() const { return swipeDown; }
    bool IsDraging() const { return isDraging; }

    void Reset();
    void Start() override;
    void Update() override;

  private:
    enum class Direction { Left, Right, Up, Down };
    static Direction DirectionOf(engine::Vector2 delta);
    void Raise(Direction direction);
};

}  // namespace game
