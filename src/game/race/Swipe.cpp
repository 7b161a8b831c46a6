/*
 * Each frame clears the one-frame flags, then handles a press or release, then measures a drag
 * that is still held. A press stores the start point, and the held branch measures swipeDelta from
 * it. Once that is longer than maxDistanceSwipe, its larger axis picks the direction. The release
 * resets the drag state for the next press.
 */
#include "game/race/Swipe.h"

#include <cmath>

#include "engine/input/Input.h"

namespace game {

// Leaves tap and the four swipe flags alone, so a swipe raised on the release frame can still be
// read after the reset.
void Swipe::Reset() {
    isDraging = false;
    isEventHandle = false;
    isEventHandleLeft = false;
    isEventHandleRight = false;
    onceTime = true;
    startTouch = {0.f, 0.f};
    swipeDelta = {0.f, 0.f};
}

void Swipe::Start() {
    Reset();
    maxDistanceSwipe = 15.f;
}

Swipe::Direction Swipe::DirectionOf(engine::Vector2 delta) {
    // Exactly diagonal counts as vertical.
    if (std::abs(delta.x) > std::abs(delta.y))
        return delta.x < 0 ? Direction::Left : Direction::Right;
    return delta.y < 0 ? Direction::Down : Direction::Up;
}

void Swipe::Raise(Direction direction) {
    switch (direction) {
        case Direction::Left:
            swipeLeft = true;
            break;
        case Direction::Right:
            swipeRight = true;
            break;
        case Direction::Up:
            swipeUp = true;
            break;
        case Direction::Down:
            swipeDown = true;
            break;
    }
}

void Swipe::Update() {
    tap = swipeLeft = swipeRight = swipeUp = swipeDown = false;

    engine::Vector3 pointer = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        tap = true;
        isDraging = true;
        startTouch = {pointer.x, pointer.y};
    } else if (engine::Input::GetMouseButtonUp(0)) {
        // swipeDelta still holds the value of the last held frame, because the release frame does
        // not measure the pointer again.
        if (glm::length(swipeDelta) > maxDistanceSwipe && isDraging) {
            Raise(DirectionOf(swipeDelta));
            isDraging = false;
        }
        Reset();
    }

    // A press at pixel (0, 0) is indistinguishable from "no drag" and is never tracked.
    if (startTouch != engine::Vector2(0.f, 0.f) && engine::Input::GetMouseButton(0)) {
        swipeDelta = engine::Vector2(pointer.x, pointer.y) - startTouch;
        // With a threshold of 15, a drag of (12, -10) is about 15.6 long and counts as Right,
        // since 12 exceeds 10. onceTime stops the same drag from being handled again after a
        // consumer clears isEventHandle; the reset on release sets it again.
        if (glm::length(swipeDelta) > maxDistanceSwipe && !isEventHandle && onceTime) {
            Direction direction = DirectionOf(swipeDelta);
            Raise(direction);
            if (direction == Direction::Left) isEventHandleLeft = true;
            if (direction == Direction::Right) isEventHandleRight = true;
            isEventHandle = true;
            onceTime = false;
        }
    }
}

}  // namespace game
