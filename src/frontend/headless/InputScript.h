// The input script of the headless runner and of the window: one action per line, "SECONDS ACTION
// [ARGS]", applied on the first frame at or after that time of the run's clock. '#' starts a
// comment. Parsing is all-or-nothing: a malformed line is reported with its number and the run
// does not start.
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
    enum class Kind { Down, Move, Up, Tap, KeyDown, KeyUp, Key, Click, Text, Quit };
    double time = 0.0;
    Kind kind = Kind::Tap;
    float x = 0.f, y = 0.f;  // Down, Move
    engine::KeyCode key = engine::KeyCode::Escape;
    std::string argument;  // Click: object name; Text: what is typed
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
// is now); `quit` is set by the quit action.
void ApplyScriptAction(engine::World& world, const ScriptAction& action, bool& quit);

}  // namespace frontend
