// Game controllers (SDL's game controller API, so every known pad has the same layout) into the
// engine's input, plugged in and out while the game runs:
//
//   south (A)                  the tap key H: taps, holds and charges as H does
//   east (B), right shoulder   the dash key J
//   left stick x, d-pad        A / D (aim and steer), and navigation left / right
//   left stick y, d-pad        navigation up / down
//   Start                      Escape: pause in a race, back in the menus
//   south / east               also the UI's Submit / Cancel
//
// A direction steps the UI once when pushed and then repeats while held (after 0.4 s, every
// 0.15 s). The stick counts as pushed past half way and as let go only back under 0.35 of the
// way, so a thumb resting near the edge does not chatter. A pad that is unplugged lets go of
// everything it held.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <map>
#include <string>

#include "engine/input/Input.h"
#include "frontend/window/KeyHolds.h"

namespace frontend {

class GamepadMapper {
  public:
    static constexpr double kRepeatDelay = 0.4;
    static constexpr double kRepeatPeriod = 0.15;
    static constexpr float kStickPush = 0.5f;
    static constexpr float kStickRelease = 0.35f;

    GamepadMapper(engine::InputState& input, KeyHolds& holds) : input_(&input), holds_(&holds) {}
    ~GamepadMapper();
    GamepadMapper(const GamepadMapper&) = delete;
    GamepadMapper& operator=(const GamepadMapper&) = delete;

    // True when the event was a pad's. Controls of a pad this mapper did not open (an event made
    // up by a test) count all the same.
    bool Handle(const SDL_Event& event);
    // The time now on a steady clock, in seconds: the repeats that are due step the UI.
    void Tick(double seconds);
    // Every pad lets go of what it holds (the window was left); the pads stay connected.
    void LetGo();

    size_t connected() const { return pads_.size(); }

  private:
    enum Direction { Up, Down, Left, Right, kDirections };
    struct Pad {
        SDL_GameController* controller = nullptr;  // null when not opened by us
        std::string name;
        std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
        int stickX = 0, stickY = 0;  // -1, 0 or 1 once past the dead zone
        std::array<bool, engine::kKeyCount> keys{};
        std::array<bool, kDirections> directions{};
        std::array<double, kDirections> nextRepeat{};
    };

    void Added(int deviceIndex);
    void Removed(SDL_JoystickID id);
    void Button(Pad& pad, int button, bool down);
    void Axis(Pad& pad, int axis, int value);
    // Brings the game keys and the navigation directions in line with the pad's controls.
    void Sync(Pad& pad);
    void Clear(Pad& pad);

    engine::InputState* input_;
    KeyHolds* holds_;
    std::map<SDL_JoystickID, Pad> pads_;
    double now_ = 0.0;
};

}  // namespace frontend
