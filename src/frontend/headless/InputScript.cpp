#include "frontend/headless/InputScript.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/Log.h"
#include "engine/core/World.h"
#include "frontend/headless/HeadlessUi.h"

namespace frontend {

namespace {

std::string Trim(const std::string& s) {
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

const struct {
    const char* name;
    ScriptAction::WindowMoment moment;
} kWindowMoments[] = {{"focus-lost", ScriptAction::WindowMoment::FocusLost},
                      {"focus-gained", ScriptAction::WindowMoment::FocusGained},
                      {"minimise", ScriptAction::WindowMoment::Minimise},
                      {"restore", ScriptAction::WindowMoment::Restore}};

const struct {
    const char* name;
    engine::NavKey step;
} kNavSteps[] = {{"up", engine::NavKey::Up},         {"down", engine::NavKey::Down},
                 {"left", engine::NavKey::Left},     {"right", engine::NavKey::Right},
                 {"next", engine::NavKey::Next},     {"previous", engine::NavKey::Previous},
                 {"submit", engine::NavKey::Submit}, {"cancel", engine::NavKey::Cancel}};

// The whole word must be a number: "1.5" passes, while "1.5s" fails because parsing stops before
// the "s". from_chars also reads "inf" and "nan", which isfinite turns away; no time or position
// may be either.
bool ParseNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && std::isfinite(out);
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

ScriptParseResult ParseInputScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        result.actions.clear();
        result.error = "input script line " + std::to_string(lineNumber) + ": " + why + " (\"" +
                       Trim(raw) + "\")";
        return result;
    };
    while (std::getline(in, raw)) {
        ++lineNumber;
        std::string line = raw;
        // A comment runs to the end of the line, except inside the text of a "text" action.
        std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        std::vector<std::string> words = Words(trimmed);
        ScriptAction action;
        action.line = lineNumber;
        if (!ParseNumber(words[0], action.time) || action.time < 0)
            return fail("expected a time in seconds (a number, 0 or more) first");
        if (words.size() < 2) return fail("expected an action after the time");
        // A copy: the words are cut again below where a comment follows the action.
        const std::string name = words[1];
        auto expectArgs = [&](size_t count) { return words.size() == 2 + count; };

        if (name == "text") {
            // Everything after "text " is typed as it stands, '#' and trailing spaces included;
            // only the line ending goes.
            std::string rest = raw;
            if (!rest.empty() && rest.back() == '\r') rest.pop_back();
            size_t at = rest.find("text");  // the time before it has no letters
            std::string typed = rest.substr(at + 4);
            if (!typed.empty() && typed[0] == ' ') typed.erase(0, 1);
            if (typed.empty()) return fail("text needs something to type");
            action.kind = ScriptAction::Kind::Text;
            action.argument = typed;
            result.actions.push_back(action);
            continue;
        }
        if (auto hash = trimmed.find('#'); hash != std::string::npos) {
            words = Words(trimmed.substr(0, hash));
        }
        if (name == "down" || name == "move") {
            double x, y;
            if (!expectArgs(2) || !ParseNumber(words[2], x) || !ParseNumber(words[3], y))
                return fail(name + " needs two numbers: X Y in pixels");
            action.kind = name == "down" ? ScriptAction::Kind::Down : ScriptAction::Kind::Move;
            action.x = static_cast<float>(x);
            action.y = static_cast<float>(y);
        } else if (name == "up" || name == "tap" || name == "quit") {
            if (!expectArgs(0)) return fail(name + " takes no arguments");
            action.kind = name == "up"    ? ScriptAction::Kind::Up
                          : name == "tap" ? ScriptAction::Kind::Tap
                                          : ScriptAction::Kind::Quit;
        } else if (name == "keydown" || name == "keyup" || name == "key") {
            if (!expectArgs(1) || !engine::ParseKeyCode(words[2], action.key))
                return fail(name + " needs one key: Escape, H, J, A or D");
            action.kind = name == "keydown" ? ScriptAction::Kind::KeyDown
                          : name == "keyup" ? ScriptAction::Kind::KeyUp
                                            : ScriptAction::Kind::Key;
        } else if (name == "nav") {
            const auto* step = expectArgs(1)
                                   ? std::find_if(std::begin(kNavSteps), std::end(kNavSteps),
                                                  [&](const auto& n) { return words[2] == n.name; })
                                   : std::end(kNavSteps);
            if (step == std::end(kNavSteps))
                return fail(
                    "nav needs one step: up, down, left, right, next, previous, submit or cancel");
            action.kind = ScriptAction::Kind::Nav;
            action.nav = step->step;
        } else if (name == "rawkeydown" || name == "rawkeyup" || name == "rawkey") {
            std::string key;
            for (size_t i = 2; i < words.size(); ++i) key += (key.empty() ? "" : " ") + words[i];
            // SDL's own spelling, so the key table compares like with like.
            SDL_Keycode code = key.empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(key.c_str());
            if (code == SDLK_UNKNOWN)
                return fail(name + " needs the name of a key, as SDL spells it (Space, Left, H)");
            action.kind = name == "rawkeydown" ? ScriptAction::Kind::RawKeyDown
                          : name == "rawkeyup" ? ScriptAction::Kind::RawKeyUp
                                               : ScriptAction::Kind::RawKey;
            action.argument = SDL_GetKeyName(code);
        } else if (name == "click") {
            if (!expectArgs(1)) return fail("click needs one UI object name");
            action.kind = ScriptAction::Kind::Click;
            action.argument = words[2];
        } else if (auto moment = std::find_if(std::begin(kWindowMoments), std::end(kWindowMoments),
                                              [&](const auto& m) { return name == m.name; });
                   moment != std::end(kWindowMoments)) {
            if (!expectArgs(0)) return fail(name + " takes no arguments");
            action.kind = ScriptAction::Kind::Window;
            action.moment = moment->moment;
        } else {
            return fail("unknown action '" + name +
                        "' (down, move, up, tap, keydown, keyup, key, rawkeydown, rawkeyup, "
                        "rawkey, nav, click, text, quit, focus-lost, focus-gained, minimise, "
                        "restore)");
        }
        result.actions.push_back(action);
    }
    std::stable_sort(result.actions.begin(), result.actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.time < b.time; });
    return result;
}

ScriptParseResult LoadInputScript(const std::string& path) {
    ScriptParseResult unreadable;
    // Prepared up front, since each failure to read returns it; errors in the content come from
    // ParseInputScript instead.
    unreadable.error = "input script '" + path + "' cannot be read";
    // A folder opens like a file here and then reads as nothing: an empty script, silently.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        unreadable.error += " (it is a folder)";
        return unreadable;
    }
    // Binary mode leaves line endings as they are in the file; the parser removes a '\r' itself.
    std::ifstream file(path, std::ios::binary);
    if (!file) return unreadable;
    std::stringstream buffer;
    buffer << file.rdbuf();
    if (file.bad()) return unreadable;
    return ParseInputScript(buffer.str());
}

bool IsRawKey(ScriptAction::Kind kind) {
    return kind == ScriptAction::Kind::RawKeyDown || kind == ScriptAction::Kind::RawKeyUp ||
           kind == ScriptAction::Kind::RawKey;
}

void ApplyScriptAction(engine::World& world, const ScriptAction& action, bool& quit) {
    engine::InputState& input = world.input();
    const engine::Vector2 centre(input.screenWidth() / 2.f, input.screenHeight() / 2.f);
    switch (action.kind) {
        case ScriptAction::Kind::Down:
            input.PointerDown({action.x, action.y});
            break;
        case ScriptAction::Kind::Move:
            input.PointerMove({action.x, action.y});
            break;
        case ScriptAction::Kind::Up:
            input.PointerUp();
            break;
        case ScriptAction::Kind::Tap:
            // The input sampler holds the release back to the next frame.
            input.PointerDown(centre);
            input.PointerUp();
            break;
        case ScriptAction::Kind::KeyDown:
            input.KeyDown(action.key);
            break;
        case ScriptAction::Kind::KeyUp:
            input.KeyUp(action.key);
            break;
        case ScriptAction::Kind::Key:
            input.KeyDown(action.key);
            input.KeyUp(action.key);
            break;
        case ScriptAction::Kind::RawKeyDown:
        case ScriptAction::Kind::RawKeyUp:
        case ScriptAction::Kind::RawKey: {
            std::optional<engine::KeyCode> game = input.bindings().Find(action.argument);
            if (action.kind != ScriptAction::Kind::RawKeyUp) {
                input.RawKey(action.argument);
                if (game) input.KeyDown(*game);
            }
            if (action.kind != ScriptAction::Kind::RawKeyDown && game) input.KeyUp(*game);
            break;
        }
        case ScriptAction::Kind::Click:
            if (!ClickObject(world, action.argument))
                engine::EngineLog().warn(
                    "input script line {}: no visible UI object named '{}' to click", action.line,
                    action.argument);
            break;
        case ScriptAction::Kind::Text:
            input.Text(action.argument);
            break;
        case ScriptAction::Kind::Nav:
            input.Navigate(action.nav);
            break;
        case ScriptAction::Kind::Quit:
            quit = true;
            break;
        case ScriptAction::Kind::Window:
            break;
    }
}

}  // namespace frontend
