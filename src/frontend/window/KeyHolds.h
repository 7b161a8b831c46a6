// A game key is held while anything holds it: its keyboard key, or any control of any pad that
// plays it. The engine hears one press when the first of them goes down and one release when the
// last lets go, so a pad's stick and its d-pad (or a pad and the keyboard) never cut each other
// short.
#pragma once

#include <array>

#include "engine/input/Input.h"

namespace frontend {

class KeyHolds {
  public:
    explicit KeyHolds(engine::InputState& input) : input_(&input) {}

    void Press(engine::KeyCode key) {
        if (count_[Index(key)]++ == 0) input_->KeyDown(key);
    }
    void Release(engine::KeyCode key) {
        int& count = count_[Index(key)];
        if (count == 0) return;
        if (--count == 0) input_->KeyUp(key);
    }

  private:
    static size_t Index(engine::KeyCode key) { return static_cast<size_t>(key); }
    engine::InputState* input_;
    std::array<int, engine::kKeyCount> count_{};
};

}  // namespace frontend
