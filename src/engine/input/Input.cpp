#include "engine/input/Input.h"

#include "engine/core/World.h"

namespace engine {

namespace {
constexpr const char* kKeyNames[kKeyCount] = {"Escape", "H", "J", "A", "D"};
}

bool ParseKeyCode(const std::string& name, KeyCode& key) {
    for (int i = 0; i < kKeyCount; ++i) {
        if (name == kKeyNames[i]) {
            key = static_cast<KeyCode>(i);
            return true;
        }
    }
    return false;
}

const char* KeyName(KeyCode key) { return kKeyNames[static_cast<int>(key)]; }

void InputState::Sample() {
    pointerPressedThisFrame_ = false;
    pointerReleasedThisFrame_ = false;
    for (KeyState& k : keys_) k.pressed = k.released = false;
    typedText_.clear();
    editKeys_.clear();

    // Apply queued events until one would undo an edge this frame already produced.
    while (!queue_.empty()) {
        const InputEvent& e = queue_.front();
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
                if (pointerReleasedThisFrame_) return;
                pointerPosition_ = e.position;
                if (!pointerHeld_) pointerPressedThisFrame_ = true;
                pointerHeld_ = true;
                break;
            case InputEvent::Kind::PointerMove:
                pointerPosition_ = e.position;
                break;
            case InputEvent::Kind::PointerUp:
                if (pointerPressedThisFrame_) return;
                if (pointerHeld_) pointerReleasedThisFrame_ = true;
                pointerHeld_ = false;
                break;
            case InputEvent::Kind::KeyDown: {
                KeyState& k = keys_[Index(e.key)];
                if (k.released) return;
                if (!k.held) k.pressed = true;
                k.held = true;
                break;
            }
            case InputEvent::Kind::KeyUp: {
                KeyState& k = keys_[Index(e.key)];
                if (k.pressed) return;
                if (k.held) k.released = true;
                k.held = false;
                break;
            }
            case InputEvent::Kind::Text:
                typedText_ += e.text;
                break;
            case InputEvent::Kind::Edit:
                editKeys_.push_back(e.edit);
                break;
        }
        queue_.pop_front();
    }
}

namespace Input {
namespace {
const InputState& State() { return World::Current().input(); }
}  // namespace
bool GetMouseButtonDown(int button) { return button == 0 && State().pointerDown(); }
bool GetMouseButton(int button) { return button == 0 && State().pointerHeld(); }
bool GetMouseButtonUp(int button) { return button == 0 && State().pointerUp(); }
Vector3 mousePosition() {
    Vector2 p = State().pointerPosition();
    return {p.x, p.y, 0.f};
}
bool GetKeyDown(KeyCode key) { return State().keyDown(key); }
bool GetKey(KeyCode key) { return State().keyHeld(key); }
bool GetKeyUp(KeyCode key) { return State().keyUp(key); }
const std::string& inputString() { return State().typedText(); }
}  // namespace Input

namespace Screen {
int width() { return World::Current().input().screenWidth(); }
int height() { return World::Current().input().screenHeight(); }
}  // namespace Screen

}  // namespace engine
