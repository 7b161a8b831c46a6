#include "frontend/window/EventMapper.h"

#include "engine/app/Log.h"

namespace frontend {

namespace {

std::optional<engine::EditKey> EditingKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE:
            return engine::EditKey::Backspace;
        case SDLK_DELETE:
            return engine::EditKey::Delete;
        case SDLK_LEFT:
            return engine::EditKey::Left;
        case SDLK_RIGHT:
            return engine::EditKey::Right;
        case SDLK_HOME:
            return engine::EditKey::Home;
        case SDLK_END:
            return engine::EditKey::End;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return engine::EditKey::Submit;
        default:
            return std::nullopt;
    }
}

bool IsEnter(SDL_Keycode key) {
    return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

bool TogglesFullScreen(const SDL_Keysym& key) {
    return key.sym == SDLK_F11 || (IsEnter(key.sym) && (key.mod & KMOD_ALT));
}

}  // namespace

// Mouse places come in window units, top-down, and leave in drawable pixels, bottom-up. In a
// window 600 high with 1200 drawable pixels, y 100 becomes 1200 - 200 = 1000. A window of no size
// keeps a scale of 1 instead of dividing by zero.
engine::Vector2 EventMapper::FromWindow(int x, int y, const WindowGeometry& g) const {
    float sx = g.windowWidth > 0 ? static_cast<float>(g.drawableWidth) / g.windowWidth : 1.f;
    float sy = g.windowHeight > 0 ? static_cast<float>(g.drawableHeight) / g.windowHeight : 1.f;
    return {x * sx, g.drawableHeight - y * sy};
}

engine::Vector2 EventMapper::FromTouch(float x, float y, const WindowGeometry& g) const {
    // Touches come as fractions of the window, top-down.
    return {x * g.drawableWidth, (1.f - y) * g.drawableHeight};
}

void EventMapper::ResolveBindings() {
    // A key held under the old table would otherwise never be let go.
    for (size_t k = 0; k < keysHeld_.size(); ++k)
        if (keysHeld_[k]) {
            holds_.Release(static_cast<engine::KeyCode>(k));
            keysHeld_[k] = false;
        }
    const engine::KeyBindings& bindings = input_->bindings();
    for (int k = 0; k < engine::kKeyCount; ++k) {
        auto key = static_cast<engine::KeyCode>(k);
        SDL_Keycode code = SDL_GetKeyFromName(bindings.NameOf(key).c_str());
        if (code == SDLK_UNKNOWN) {
            engine::EngineLog().warn("No key is called '{}'; {} plays that game key instead",
                                     bindings.NameOf(key), engine::KeyBindings::DefaultName(key));
            code = SDL_GetKeyFromName(engine::KeyBindings::DefaultName(key));
        }
        boundKeys_[static_cast<size_t>(k)] = code;
    }
    boundVersion_ = bindings.version();
}

std::optional<engine::KeyCode> EventMapper::GameKey(SDL_Keycode key) {
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) return engine::KeyCode::Escape;
    if (boundVersion_ != input_->bindings().version()) ResolveBindings();
    for (int k = 0; k < engine::kKeyCount; ++k) {
        auto game = static_cast<engine::KeyCode>(k);
        if (engine::KeyBindings::Rebindable(game) && boundKeys_[static_cast<size_t>(k)] == key)
            return game;
    }
    return std::nullopt;
}

void EventMapper::Key(const SDL_KeyboardEvent& key, bool down) {
    if (down && !key.repeat) {
        // The phone's back button is Escape in every way, its name included.
        const char* name =
            key.keysym.sym == SDLK_AC_BACK ? "Escape" : SDL_GetKeyName(key.keysym.sym);
        if (name && *name) input_->RawKey(name);
    }
    if (auto game = GameKey(key.keysym.sym)) {
        bool& held = keysHeld_[static_cast<size_t>(*game)];
        // Auto-repeat is not a new press.
        if (down && !held) holds_.Press(*game);
        if (!down && held) holds_.Release(*game);
        held = down;
    }
    if (!down || TogglesFullScreen(key.keysym)) return;
    if (auto edit = EditingKey(key.keysym.sym)) input_->Edit(*edit);
    MenuKey(key);
}

void EventMapper::MenuKey(const SDL_KeyboardEvent& key) {
    using engine::NavKey;
    std::optional<NavKey> step;
    switch (key.keysym.sym) {
        case SDLK_UP:
            step = NavKey::Up;
            break;
        case SDLK_DOWN:
            step = NavKey::Down;
            break;
        case SDLK_LEFT:
            if (!editingText_) step = NavKey::Left;
            break;
        case SDLK_RIGHT:
            if (!editingText_) step = NavKey::Right;
            break;
        case SDLK_TAB:
            step = key.keysym.mod & KMOD_SHIFT ? NavKey::Previous : NavKey::Next;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Held down, Enter would press whatever the focus lands on next.
            if (!editingText_ && !key.repeat) step = NavKey::Submit;
            break;
        default:
            break;
    }
    if (step) input_->Navigate(*step);
}

void EventMapper::LetGo() {
    if (mouseHeld_ || finger_) input_->PointerUp();
    mouseHeld_ = false;
    finger_.reset();
    for (size_t k = 0; k < keysHeld_.size(); ++k)
        if (keysHeld_[k]) {
            holds_.Release(static_cast<engine::KeyCode>(k));
            keysHeld_[k] = false;
        }
    pads_.LetGo();
}

WindowSignal EventMapper::SetPaused(bool paused) {
    WindowSignal signal;
    // Several events can report the same state, such as a minimise followed by a loss of focus;
    // only the first yields a signal.
    if (paused == paused_) return signal;
    paused_ = paused;
    if (paused) LetGo();
    signal.pause = paused;
    return signal;
}

WindowSignal EventMapper::Handle(const SDL_Event& event, const WindowGeometry& g,
                                 bool followFocus) {
    if (pads_.Handle(event)) return {};
    switch (event.type) {
        case SDL_QUIT: {
            WindowSignal signal;
            signal.quit = true;
            return signal;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                finger_)
                break;
            mouseHeld_ = true;
            input_->PointerDown(FromWindow(event.button.x, event.button.y, g));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseHeld_)
                break;
            mouseHeld_ = false;
            input_->PointerMove(FromWindow(event.button.x, event.button.y, g));
            input_->PointerUp();
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || finger_) break;
            input_->PointerMove(FromWindow(event.motion.x, event.motion.y, g));
            break;
        case SDL_FINGERDOWN:
            if (finger_ || mouseHeld_) break;
            finger_ = event.tfinger.fingerId;
            input_->PointerDown(FromTouch(event.tfinger.x, event.tfinger.y, g));
            break;
        case SDL_FINGERMOTION:
            if (finger_ != event.tfinger.fingerId) break;
            input_->PointerMove(FromTouch(event.tfinger.x, event.tfinger.y, g));
            break;
        case SDL_FINGERUP:
            if (finger_ != event.tfinger.fingerId) break;
            finger_.reset();
            input_->PointerMove(FromTouch(event.tfinger.x, event.tfinger.y, g));
            input_->PointerUp();
            break;
        case SDL_KEYDOWN:
            Key(event.key, true);
            if (!event.key.repeat && TogglesFullScreen(event.key.keysym)) {
                WindowSignal signal;
                signal.toggleFullScreen = true;
                return signal;
            }
            break;
        case SDL_KEYUP:
            Key(event.key, false);
            break;
        case SDL_TEXTINPUT:
            input_->Text(event.text.text);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    unfocused_ = followFocus;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    unfocused_ = false;
                    break;
                default:
                    return {};
            }
            return SetPaused(minimised_ || unfocused_);
        case SDL_APP_WILLENTERBACKGROUND:
            minimised_ = true;
            return SetPaused(true);
        case SDL_APP_DIDENTERFOREGROUND:
            minimised_ = false;
            return SetPaused(minimised_ || unfocused_);
        default:
            break;
    }
    return {};
}

}  // namespace frontend
