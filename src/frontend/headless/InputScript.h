// The input script of the headless runner and of the window: one action per line, "SECONDS ACTION
// [ARGS]", applied on the first frame at or after that time of the run's clock. '#' starts a
// comment. Parsing is all-or-nothing: a malformed line is reported with its number and the run
// does not start.
//
// "nav STEP" moves through the UI as the keyboard's menu keys or a gamepad's d-pad would: up,
// down, left, right, next, previous (Tab, Shift+Tab), submit (Enter, the south button) or cancel
// (the east button).
//
// The raw keys (rawkeydown, rawkeyup, rawkey NAME) press a physical key by SDL's name for it
// ("Space", "Left", "H", "Left Shift"); the player's key table decides which game key, if any, it
// plays, exactly as for a key on the keyboard. The window sends them as the keyboard's events.
//
// The window moments (focus-lost, focus-gained, minimise, restore) are played by the window as
// the events the system would send it, so they take the same path as a player switching away.
// A headless run has no window to leave: it accepts them and does nothing with them, so one
// script serves both.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {
class World;
}

namespace frontend {

struct ScriptAction {
    enum class Kind {
        Down,
        Move,
        Up,
        Tap,
        KeyDown,
        KeyUp,
        Key,
        RawKeyDown,
        RawKeyUp,
        RawKey,
        Click,
        Text,
        Quit,
        Window,
        Nav
    };
    enum class WindowMoment { FocusLost, FocusGained, Minimise, Restore };
    double time = 0.0;
    Kind kind = Kind::Tap;
    WindowMoment moment = WindowMoment::FocusLost;  // Window
    float x = 0.f, y = 0.f;                         // Down, Move
    engine::KeyCode key = engine::KeyCode::Escape;
    engine::NavKey nav = engine::NavKey::Submit;  // Nav
    std::string argument;  // Click: object name; Text: what is typed; raw keys: the key's name
    int line = 0;
};

struct ScriptParseResult {
    std::vector<ScriptAction> actions;  // sorted by time, stable for equal times
    std::string error;                  // empty when the whole script is valid
};

ScriptParseResult ParseInputScript(const std::string& text);
// Reads and parses a file; a missing file is an error too.
ScriptParseResult LoadInputScript(const std::string& path);

// Feeds `action` to the world's input as a player would (a tap at the centre of the screen as it
// is now); `quit` is set by the quit action. Window moments are left to the window; a window
// sends the raw keys itself (IsRawKey) so they take a real key's path.
bool IsRawKey(ScriptAction::Kind kind);

void ApplyScriptAction(engine::World& world, const ScriptAction& action, bool& quit);

}  // namespace frontend
