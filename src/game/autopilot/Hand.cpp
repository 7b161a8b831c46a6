/*
 * Holds and releases reach the engine's input only when they change what is held, so a pilot may
 * repeat them every frame.
 */
#include "game/autopilot/Hand.h"

namespace game::autopilot {

void Hand::Tap(engine::Vector2 at) {
    // A pointer still held is lifted first, so the tap arrives as a press of its own; afterwards
    // nothing is held.
    if (pointerHeld_) Up();
    input_->PointerDown(at);
    input_->PointerUp();
    pointer_ = at;
}

void Hand::Down(engine::Vector2 at) {
    if (pointerHeld_) {
        Move(at);
        return;
    }
    input_->PointerDown(at);
    pointerHeld_ = true;
    pointer_ = at;
}

void Hand::Move(engine::Vector2 to) {
    if (!pointerHeld_) return;
    input_->PointerMove(to);
    pointer_ = to;
}

void Hand::Up() {
    if (!pointerHeld_) return;
    input_->PointerUp();
    pointerHeld_ = false;
}

void Hand::Hold(engine::KeyCode key) {
    if (keys_[Index(key)]) return;
    input_->KeyDown(key);
    keys_[Index(key)] = true;
}

void Hand::Release(engine::KeyCode key) {
    if (!keys_[Index(key)]) return;
    input_->KeyUp(key);
    keys_[Index(key)] = false;
}

void Hand::Press(engine::KeyCode key) {
    if (keys_[Index(key)]) Release(key);
    input_->KeyDown(key);
    input_->KeyUp(key);
}

void Hand::LetGoOfEverything() {
    Up();
    // Release skips keys this hand is not holding, so those get no KeyUp.
    for (int k = 0; k < engine::kKeyCount; ++k) Release(static_cast<engine::KeyCode>(k));
}

}  // namespace game::autopilot
