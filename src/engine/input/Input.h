// Pointer and keys as sampled once per frame. The frontend or an input script feeds raw events;
// the world samples them at the start of each frame into pressed / held / released edges. When a
// press and its release both arrive within one frame, the release is held back to the next frame
// so that no press is ever lost.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyBindings.h"
#include "engine/input/KeyCode.h"

namespace engine {

// Editing keys for text fields, kept apart from the game keys.
enum class EditKey { Backspace, Delete, Left, Right, Home, End, Submit };

// Moving through the UI without a pointer: arrows or the d-pad / stick move the focus, Tab and
// Shift+Tab step through it, Enter or the south button presses, Escape or the east button backs
// out. The UI decides what a step means; the game never sees these.
enum class NavKey { Up, Down, Left, Right, Next, Previous, Submit, Cancel };

struct InputEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        Text,
        Edit,
        Navigate,
        RawKey
    };
    Kind kind = Kind::PointerMove;
    Vector2 position{0.f};  // pixels, origin bottom-left (pointer events)
    KeyCode key = KeyCode::Escape;
    std::string text;  // UTF-8 (text events); the physical key's name (raw key events)
    EditKey edit = EditKey::Backspace;
    NavKey nav = NavKey::Submit;
};

class InputState {
  public:
    // Raw feed, in arrival order.
    void Push(InputEvent event) { queue_.push_back(std::move(event)); }
    void PointerDown(Vector2 position) { Push(Make(InputEvent::Kind::PointerDown, position)); }
    void PointerMove(Vector2 position) { Push(Make(InputEvent::Kind::PointerMove, position)); }
    void PointerUp() { Push(Make(InputEvent::Kind::PointerUp)); }
    void KeyDown(KeyCode key) {
        InputEvent e = Make(InputEvent::Kind::KeyDown);
        e.key = key;
        Push(std::move(e));
    }
    void KeyUp(KeyCode key) {
        InputEvent e = Make(InputEvent::Kind::KeyUp);
        e.key = key;
        Push(std::move(e));
    }
    void Text(std::string text) {
        InputEvent e = Make(InputEvent::Kind::Text);
        e.text = std::move(text);
        Push(std::move(e));
    }
    void Edit(EditKey key) {
        InputEvent e = Make(InputEvent::Kind::Edit);
        e.edit = key;
        Push(std::move(e));
    }
    void Navigate(NavKey key) {
        InputEvent e = Make(InputEvent::Kind::Navigate);
        e.nav = key;
        Push(std::move(e));
    }
    // A physical key went down, by its name, whatever game key it plays (if any): what a screen
    // that lets the player choose a key listens to.
    void RawKey(std::string name) {
        InputEvent e = Make(InputEvent::Kind::RawKey);
        e.text = std::move(name);
        Push(std::move(e));
    }
    void SetScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }

    // Called by the world at the start of a frame.
    void Sample();
    // Called by the world once it knows whether something covers the game this frame (see
    // World). While covered the game sees nothing, and what it was holding is let go for it on
    // its next frame, where it last saw it. A press or key that goes on from a covered frame
    // stays the covering screen's until it is up; the UI sees everything all along.
    void ShareWithGame(bool covered);

    bool pointerDown() const { return pointerPressedThisFrame_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerUp() const { return pointerReleasedThisFrame_; }
    Vector2 pointerPosition() const { return pointerPosition_; }
    bool keyDown(KeyCode key) const { return keys_[Index(key)].pressed; }
    bool keyHeld(KeyCode key) const { return keys_[Index(key)].held; }
    bool keyUp(KeyCode key) const { return keys_[Index(key)].released; }
    const std::string& typedText() const { return typedText_; }
    const std::vector<EditKey>& editKeys() const { return editKeys_; }
    // Navigation steps of this frame, in order.
    const std::vector<NavKey>& navKeys() const { return navKeys_; }
    // Names of the physical keys that went down this frame, in order.
    const std::vector<std::string>& rawKeys() const { return rawKeys_; }
    // Which physical key plays each game key; the frontend and the input script read it.
    KeyBindings& bindings() { return bindings_; }
    const KeyBindings& bindings() const { return bindings_; }
    // What the game reads (Input::).
    bool gamePointerDown() const { return game_.down; }
    bool gamePointerHeld() const { return game_.held; }
    bool gamePointerUp() const { return game_.up; }
    Vector2 gamePointerPosition() const { return gamePosition_; }
    bool gameKeyDown(KeyCode key) const { return gameKeys_[Index(key)].down; }
    bool gameKeyHeld(KeyCode key) const { return gameKeys_[Index(key)].held; }
    bool gameKeyUp(KeyCode key) const { return gameKeys_[Index(key)].up; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

  private:
    static InputEvent Make(InputEvent::Kind kind, Vector2 position = Vector2(0.f)) {
        InputEvent e;
        e.kind = kind;
        e.position = position;
        return e;
    }
    struct KeyState {
        bool held = false, pressed = false, released = false;
    };
    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
    // One control as the game sees it. `hidden`: a press the game must not see goes on;
    // `owed`: the game still thinks it held, and hears the release on its next frame.
    struct GameControl {
        bool down = false, held = false, up = false, hidden = false, owed = false;
        void Share(bool covered, bool pressed, bool isHeld, bool released);
    };

    std::deque<InputEvent> queue_;
    bool pointerHeld_ = false;
    bool pointerPressedThisFrame_ = false;
    bool pointerReleasedThisFrame_ = false;
    Vector2 pointerPosition_{0.f};
    std::array<KeyState, kKeyCount> keys_{};
    GameControl game_;
    Vector2 gamePosition_{0.f};
    std::array<GameControl, kKeyCount> gameKeys_{};
    std::string typedText_;
    std::vector<EditKey> editKeys_;
    std::vector<NavKey> navKeys_;
    std::vector<std::string> rawKeys_;
    KeyBindings bindings_;
    int screenWidth_ = 1920;
    int screenHeight_ = 1080;
};

// What behaviours read. Button 0 (or the first finger) is the only pointer.
namespace Input {
bool GetMouseButtonDown(int button);
bool GetMouseButton(int button);
bool GetMouseButtonUp(int button);
Vector3 mousePosition();  // pixels, origin bottom-left, z = 0
bool GetKeyDown(KeyCode key);
bool GetKey(KeyCode key);
bool GetKeyUp(KeyCode key);
const std::string& inputString();  // UTF-8 typed this frame
// Names of the physical keys pressed this frame (see InputState::RawKey).
const std::vector<std::string>& rawKeysDown();
// The world's key table, for the screen where the player chooses keys.
KeyBindings& bindings();
}  // namespace Input

namespace Screen {
int width();
int height();
}  // namespace Screen

}  // namespace engine
