#include "engine/input/Input.h"

#include "engine/core/World.h"

namespace engine {

void InputState::Sample() {
    pointerPressedThisFrame_ = false;
    pointerReleasedThisFrame_ = false;
    for (KeyState& k : keys_) k.pressed = k.released = false;
    typedText_.clear();
    editKeys_.clear();
    navKeys_.clear();
    rawKeys_.clear();

    // Apply queued events in order. An event that would undo an edge this frame already produced
    // waits for the next frame, and so does every later event of the same control, so the order
    // per control is kept while the other controls go on.
    bool pointerBlocked = false;
    std::array<bool, kKeyCount> keyBlocked{};
    std::deque<InputEvent> deferred;
    while (!queue_.empty()) {
        InputEvent e = std::move(queue_.front());
        queue_.pop_front();
        bool defer = false;
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
                if (pointerBlocked || pointerReleasedThisFrame_) {
                    defer = pointerBlocked = true;
                    break;
                }
                pointerPosition_ = e.position;
                if (!pointerHeld_) pointerPressedThisFrame_ = true;
                pointerHeld_ = true;
                break;
            case InputEvent::Kind::PointerMove:
                if (pointerBlocked) {
                    defer = true;
                    break;
                }
                pointerPosition_ = e.position;
                break;
            case InputEvent::Kind::PointerUp:
                if (pointerBlocked || pointerPressedThisFrame_) {
                    defer = pointerBlocked = true;
                    break;
                }
                if (pointerHeld_) pointerReleasedThisFrame_ = true;
                pointerHeld_ = false;
                break;
            case InputEvent::Kind::KeyDown:
            case InputEvent::Kind::KeyUp: {
                size_t i = Index(e.key);
                KeyState& k = keys_[i];
                bool down = e.kind == InputEvent::Kind::KeyDown;
                if (keyBlocked[i] || (down ? k.released : k.pressed)) {
                    defer = keyBlocked[i] = true;
                    break;
                }
                if (down && !k.held) k.pressed = true;
                if (!down && k.held) k.released = true;
                k.held = down;
                break;
            }
            case InputEvent::Kind::Text:
                typedText_ += e.text;
                break;
            case InputEvent::Kind::Edit:
                editKeys_.push_back(e.edit);
                break;
            case InputEvent::Kind::Navigate:
                navKeys_.push_back(e.nav);
                break;
            case InputEvent::Kind::RawKey:
                rawKeys_.push_back(std::move(e.text));
                break;
        }
        if (defer) deferred.push_back(std::move(e));
    }
    queue_.swap(deferred);
}

void InputState::GameControl::Share(bool covered, bool pressed, bool isHeld, bool released) {
    if (covered) {
        // `held` is still the game's value from its last frame, so this must come before the reset
        // below. `owed` then survives any number of covered frames.
        if (held) owed = true;
        if (isHeld || released) hidden = true;
        down = held = up = false;
        return;
    }
    // A hidden press let go before this frame is over, and a new press is the game's.
    if (hidden && (pressed || (!isHeld && !released))) hidden = false;
    // An owed release is reported even if the control is physically still down; `hidden` then
    // keeps the rest of that press from the game.
    up = owed || (!hidden && released);
    down = !hidden && pressed;
    held = !hidden && isHeld;
    owed = false;
}

void InputState::ShareWithGame(bool covered) {
    game_.Share(covered, pointerPressedThisFrame_, pointerHeld_, pointerReleasedThisFrame_);
    // Tested after Share() has updated `hidden`: the position stays frozen while a hidden pointer
    // press goes on and follows again in the frame that ends it.
    if (!covered && !game_.hidden) gamePosition_ = pointerPosition_;
    for (size_t i = 0; i < keys_.size(); ++i)
        gameKeys_[i].Share(covered, keys_[i].pressed, keys_[i].held, keys_[i].released);
}

namespace Input {
namespace {
const InputState& State() {
    return World::Current().input();
}
}  // namespace
bool GetMouseButtonDown(int button) {
    return button == 0 && State().gamePointerDown();
}
bool GetMouseButton(int button) {
    return button == 0 && State().gamePointerHeld();
}
bool GetMouseButtonUp(int button) {
    return button == 0 && State().gamePointerUp();
}
Vector3 mousePosition() {
    Vector2 p = State().gamePointerPosition();
    return {p.x, p.y, 0.f};
}
bool GetKeyDown(KeyCode key) {
    return State().gameKeyDown(key);
}
bool GetKey(KeyCode key) {
    return State().gameKeyHeld(key);
}
bool GetKeyUp(KeyCode key) {
    return State().gameKeyUp(key);
}
const std::string& inputString() {
    return State().typedText();
}
const std::vector<std::string>& rawKeysDown() {
    return State().rawKeys();
}
KeyBindings& bindings() {
    return World::Current().input().bindings();
}
}  // namespace Input

namespace Screen {
int width() {
    return World::Current().input().screenWidth();
}
int height() {
    return World::Current().input().screenHeight();
}
}  // namespace Screen

}  // namespace engine
