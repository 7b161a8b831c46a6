#include "frontend/window/GamepadMapper.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Log.h"

namespace frontend {

namespace {

using engine::KeyCode;
using engine::NavKey;

// The UI's step for each of the pad's directions, in the order of GamepadMapper's Direction.
constexpr NavKey kDirectionSteps[] = {NavKey::Up, NavKey::Down, NavKey::Left, NavKey::Right};

// -1, 0 or 1: where a stick axis counts as pushed, given where it counted before.
int StickStep(int was, float value) {
    float away = std::abs(value);
    int side = value < 0.f ? -1 : 1;
    if (was != 0 && side == was && away >= GamepadMapper::kStickRelease) return was;
    return away > GamepadMapper::kStickPush ? side : 0;
}

float AxisValue(int raw) {
    return std::clamp(static_cast<float>(raw) / 32767.f, -1.f, 1.f);
}

}  // namespace

GamepadMapper::~GamepadMapper() {
    for (auto& [id, pad] : pads_)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
}

bool GamepadMapper::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Added(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Removed(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Button(pads_[event.cbutton.which], event.cbutton.button,
                   event.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            Axis(pads_[event.caxis.which], event.caxis.axis, event.caxis.value);
            return true;
        default:
            return false;
    }
}

void GamepadMapper::Added(int deviceIndex) {
    // SDL announces the pads already there at start-up as well; one may come twice.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || (pads_.count(id) && pads_[id].controller)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        engine::EngineLog().warn("A gamepad was plugged in but cannot be used: {}", SDL_GetError());
        return;
    }
    Pad& pad = pads_[id];
    pad.controller = controller;
    const char* name = SDL_GameControllerName(controller);
    pad.name = name ? name : "unnamed gamepad";
    engine::EngineLog().info("Gamepad connected: {}", pad.name);
}

void GamepadMapper::Removed(SDL_JoystickID id) {
    auto found = pads_.find(id);
    if (found == pads_.end()) return;
    Pad& pad = found->second;
    Clear(pad);
    if (pad.controller) {
        engine::EngineLog().info("Gamepad removed: {}", pad.name);
        SDL_GameControllerClose(pad.controller);
    }
    pads_.erase(found);
}

void GamepadMapper::Button(Pad& pad, int button, bool down) {
    if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return;
    bool& held = pad.buttons[static_cast<size_t>(button)];
    if (held == down) return;
    held = down;
    if (down && button == SDL_CONTROLLER_BUTTON_A) input_->Navigate(NavKey::Submit);
    if (down && button == SDL_CONTROLLER_BUTTON_B) input_->Navigate(NavKey::Cancel);
    Sync(pad);
}

void GamepadMapper::Axis(Pad& pad, int axis, int value) {
    if (axis == SDL_CONTROLLER_AXIS_LEFTX)
        pad.stickX = StickStep(pad.stickX, AxisValue(value));
    else if (axis == SDL_CONTROLLER_AXIS_LEFTY)
        pad.stickY = StickStep(pad.stickY, AxisValue(value));
    else
        return;
    Sync(pad);
}

void GamepadMapper::Sync(Pad& pad) {
    auto button = [&](SDL_GameControllerButton b) { return pad.buttons[static_cast<size_t>(b)]; };
    std::array<bool, engine::kKeyCount> keys{};
    keys[static_cast<size_t>(KeyCode::H)] = button(SDL_CONTROLLER_BUTTON_A);
    keys[static_cast<size_t>(KeyCode::J)] =
        button(SDL_CONTROLLER_BUTTON_B) || button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    keys[static_cast<size_t>(KeyCode::A)] =
        button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || pad.stickX < 0;
    keys[static_cast<size_t>(KeyCode::D)] =
        button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || pad.stickX > 0;
    keys[static_cast<size_t>(KeyCode::Escape)] = button(SDL_CONTROLLER_BUTTON_START);
    for (size_t k = 0; k < keys.size(); ++k) {
        if (keys[k] == pad.keys[k]) continue;
        pad.keys[k] = keys[k];
        if (keys[k])
            holds_->Press(static_cast<KeyCode>(k));
        else
            holds_->Release(static_cast<KeyCode>(k));
    }

    const std::array<bool, kDirections> directions{
        button(SDL_CONTROLLER_BUTTON_DPAD_UP) || pad.stickY < 0,
        button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || pad.stickY > 0,
        keys[static_cast<size_t>(KeyCode::A)], keys[static_cast<size_t>(KeyCode::D)]};
    for (size_t d = 0; d < directions.size(); ++d) {
        if (directions[d] && !pad.directions[d]) {
            input_->Navigate(kDirectionSteps[d]);
            pad.nextRepeat[d] = now_ + kRepeatDelay;
        }
        pad.directions[d] = directions[d];
    }
}

void GamepadMapper::Tick(double seconds) {
    now_ = seconds;
    for (auto& [id, pad] : pads_)
        for (size_t d = 0; d < pad.directions.size(); ++d)
            if (pad.directions[d] && now_ >= pad.nextRepeat[d]) {
                // One step a tick at most: a stalled frame is no reason to fly through a list.
                input_->Navigate(kDirectionSteps[d]);
                pad.nextRepeat[d] = now_ + kRepeatPeriod;
            }
}

void GamepadMapper::Clear(Pad& pad) {
    pad.buttons.fill(false);
    pad.stickX = pad.stickY = 0;
    Sync(pad);
}

void GamepadMapper::LetGo() {
    for (auto& [id, pad] : pads_) Clear(pad);
}

}  // namespace frontend
