// The autopilot's hand on the screen and the keys: it presses, moves, holds and lets go through
// the engine's input, as the window or an input script would, and remembers what it holds so it
// can let everything go when a race ends.
#pragma once

#include <array>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace game::autopilot {

class Hand {
  public:
    explicit Hand(engine::InputState& input) : input_(&input) {}

    bool Holding() const { return pointerHeld_; }
    engine::Vector2 Where() const { return pointer_; }
    bool Holding(engine::KeyCode key) const { return keys_[Index(key)]; }

    // A press and its release on the next frame.
    void Tap(engine::Vector2 at);
    void Down(engine::Vector2 at);
    void Move(engine::Vector2 to);
    void Up();
    void Hold(engine::KeyCode key);
    void Release(engine::KeyCode key);
    // Down, then up on the next frame.
    void Press(engine::KeyCode key);
    void LetGoOfEverything();

  private:
    static size_t Index(engine::KeyCode key) { return static_cast<size_t>(key); }
    engine::InputState* input_;
    bool pointerHeld_ = false;
    engine::Vector2 pointer_{0.f};
    std::array<bool, engine::kKeyCount> keys_{};
};

}  // namespace game::autopilot
