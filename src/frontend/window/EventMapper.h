// Turns SDL's events into the engine's input and the application's moments. The primary
// pointer is mouse button 0 or the first finger down (a second finger is ignored until the first
// lifts; the mouse events SDL makes up from touches are dropped so a tap counts once). Pointer
// positions become drawable pixels with the origin bottom-left. Escape and the phone's back
// button are Escape; the other game keys are the physical keys the input's key table names (H,
// J, A and D until the player chooses others); every key pressed is also told by its name, for
// the screen where keys are chosen; the editing keys and typed text go to the focused text
// field. The arrows, Tab / Shift+Tab and Enter move through the menus (navigation steps; a key
// that is also a game key gives both), except that while a text field is being edited the
// arrows and Enter are its editing keys and only Up, Down and Tab leave it. F11 and Alt+Enter ask
// for full screen or a window. Game controllers go through the GamepadMapper.
//
// Losing the focus or being minimised pauses the application (once, however many of those
// events come), and whatever was held is let go so nothing stays pressed while away.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <optional>

#include "engine/input/Input.h"
#include "frontend/window/GamepadMapper.h"
#include "frontend/window/KeyHolds.h"

namespace frontend {

struct WindowGeometry {
    int windowWidth, windowHeight;      // SDL's window coordinates (points)
    int drawableWidth, drawableHeight;  // pixels
};

struct WindowSignal {
    bool quit = false;
    bool toggleFullScreen = false;
    std::optional<bool> pause;  // set when the application's pause state changes
};

class EventMapper {
  public:
    explicit EventMapper(engine::InputState& input)
        : input_(&input), holds_(input), pads_(input, holds_) {}

    // `followFocus` false keeps playing when the window loses the focus (a capture run, where no
    // one is at the window); minimising still pauses.
    WindowSignal Handle(const SDL_Event& event, const WindowGeometry& geometry,
                        bool followFocus = true);

    // The window says so while a text field takes the typing.
    void SetEditingText(bool editing) { editingText_ = editing; }
    // The time now on a steady clock, in seconds (a pad's held direction repeats by it).
    void Tick(double seconds) { pads_.Tick(seconds); }

    bool paused() const { return paused_; }
    bool minimised() const { return minimised_; }

  private:
    engine::Vector2 FromWindow(int x, int y, const WindowGeometry& g) const;
    engine::Vector2 FromTouch(float x, float y, const WindowGeometry& g) const;
    void Key(const SDL_KeyboardEvent& key, bool down);
    void MenuKey(const SDL_KeyboardEvent& key);
    std::optional<engine::KeyCode> GameKey(SDL_Keycode key);
    void ResolveBindings();
    WindowSignal SetPaused(bool paused);
    void LetGo();

    engine::InputState* input_;
    bool mouseHeld_ = false;
    std::optional<SDL_FingerID> finger_;
    std::array<bool, engine::kKeyCount> keysHeld_{};
    KeyHolds holds_;
    GamepadMapper pads_;
    // What the key table's names come to in SDL's key codes, as of `boundVersion_`.
    std::array<SDL_Keycode, engine::kKeyCount> boundKeys_{};
    std::optional<uint64_t> boundVersion_;
    bool paused_ = false;
    bool minimised_ = false;
    bool unfocused_ = false;
    bool editingText_ = false;
};

}  // namespace frontend
