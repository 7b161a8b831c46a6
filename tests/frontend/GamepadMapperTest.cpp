// Game controller events into the engine's input: which button plays which game key and UI
// step, the stick's dead zone, repeats of a held direction, and a pad that goes away letting go.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "frontend/window/GamepadMapper.h"

namespace {

using engine::KeyCode;
using engine::NavKey;
using frontend::GamepadMapper;

constexpr SDL_JoystickID kPad = 3;
constexpr SDL_JoystickID kOtherPad = 4;

class GamepadMapperTest : public ::testing::Test {
  protected:
    void Button(SDL_GameControllerButton button, bool down, SDL_JoystickID pad = kPad) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = pad;
        e.cbutton.button = static_cast<Uint8>(button);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        EXPECT_TRUE(pads.Handle(e));
    }
    // `value` as a fraction of the stick's way, -1 to 1.
    void Stick(SDL_GameControllerAxis axis, float value, SDL_JoystickID pad = kPad) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = pad;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = static_cast<Sint16>(value * 32767.f);
        EXPECT_TRUE(pads.Handle(e));
    }
    void Unplug(SDL_JoystickID pad) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERDEVICEREMOVED;
        e.cdevice.which = pad;
        EXPECT_TRUE(pads.Handle(e));
    }
    std::vector<NavKey> Steps() {
        input.Sample();
        return input.navKeys();
    }

    engine::InputState input;
    frontend::KeyHolds holds{input};
    GamepadMapper pads{input, holds};
};

TEST_F(GamepadMapperTest, ButtonsPlayTheGameKeysAndStepTheUi) {
    struct Case {
        SDL_GameControllerButton button;
        std::optional<KeyCode> key;
        std::vector<NavKey> steps;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, KeyCode::H, {NavKey::Submit}},
        {SDL_CONTROLLER_BUTTON_B, KeyCode::J, {NavKey::Cancel}},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::J, {}},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::A, {NavKey::Left}},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::D, {NavKey::Right}},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, std::nullopt, {NavKey::Up}},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, std::nullopt, {NavKey::Down}},
        {SDL_CONTROLLER_BUTTON_START, KeyCode::Escape, {}},
        {SDL_CONTROLLER_BUTTON_X, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        Button(c.button, true);
        EXPECT_EQ(Steps(), c.steps);
        for (int k = 0; k < engine::kKeyCount; ++k) {
            auto key = static_cast<KeyCode>(k);
            EXPECT_EQ(input.keyDown(key), c.key == key) << engine::KeyName(key);
        }
        Button(c.button, true);  // the same press told twice is still one press
        input.Sample();
        if (c.key) {
            EXPECT_TRUE(input.keyHeld(*c.key));
        }
        Button(c.button, false);
        EXPECT_TRUE(Steps().empty()) << "letting go steps nowhere";
        if (c.key) {
            EXPECT_TRUE(input.keyUp(*c.key));
        }
    }
}

TEST_F(GamepadMapperTest, TheStickCountsPastHalfWayAndLetsGoOnlyWellBack) {
    struct Step {
        float x;
        bool left, right;
    } steps[] = {
        {0.3f, false, false}, {0.55f, false, true},   {0.4f, false, true},  // no chatter
        {0.3f, false, false}, {-0.6f, true, false},   {-0.36f, true, false},
        {0.9f, false, true},  {-0.45f, false, false}, {0.f, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.x);
        Stick(SDL_CONTROLLER_AXIS_LEFTX, step.x);
        input.Sample();
        EXPECT_EQ(input.keyHeld(KeyCode::A), step.left);
        EXPECT_EQ(input.keyHeld(KeyCode::D), step.right);
    }
    // The other axes steer nothing; the stick's y only steps the UI.
    Stick(SDL_CONTROLLER_AXIS_RIGHTX, 1.f);
    Stick(SDL_CONTROLLER_AXIS_LEFTY, 1.f);
    EXPECT_EQ(Steps(), std::vector<NavKey>{NavKey::Down});
    EXPECT_FALSE(input.keyHeld(KeyCode::A) || input.keyHeld(KeyCode::D));
}

TEST_F(GamepadMapperTest, AHeldDirectionRepeatsAfterADelayAndStopsWhenLetGo) {
    pads.Tick(10.0);
    Stick(SDL_CONTROLLER_AXIS_LEFTY, -0.8f);
    EXPECT_EQ(Steps(), std::vector<NavKey>{NavKey::Up});
    struct Tick {
        double at;
        size_t steps;
    } ticks[] = {{10.2, 0}, {10.39, 0}, {10.41, 1}, {10.5, 0}, {10.57, 1}, {12.0, 1}};
    for (const Tick& tick : ticks) {
        pads.Tick(tick.at);
        EXPECT_EQ(Steps().size(), tick.steps) << "at " << tick.at;
    }
    Stick(SDL_CONTROLLER_AXIS_LEFTY, 0.f);
    pads.Tick(13.0);
    EXPECT_TRUE(Steps().empty());
}

TEST_F(GamepadMapperTest, AKeyHeldByTwoControlsIsHeldUntilBothLetGo) {
    Button(SDL_CONTROLLER_BUTTON_B, true);
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    Stick(SDL_CONTROLLER_AXIS_LEFTX, -1.f);
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, kOtherPad);
    input.Sample();
    Button(SDL_CONTROLLER_BUTTON_B, false);
    Stick(SDL_CONTROLLER_AXIS_LEFTX, 0.f);
    input.Sample();
    EXPECT_TRUE(input.keyHeld(KeyCode::J));
    EXPECT_TRUE(input.keyHeld(KeyCode::A)) << "the other pad still holds it";
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, kOtherPad);
    input.Sample();
    EXPECT_TRUE(input.keyUp(KeyCode::J));
    EXPECT_TRUE(input.keyUp(KeyCode::A));
}

TEST_F(GamepadMapperTest, APadThatGoesAwayLetsGoOfWhatItHeldAndOnlyThat) {
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Stick(SDL_CONTROLLER_AXIS_LEFTX, 1.f);
    Stick(SDL_CONTROLLER_AXIS_LEFTY, 1.f);
    Button(SDL_CONTROLLER_BUTTON_START, true, kOtherPad);
    input.Sample();
    Unplug(kPad);
    pads.Tick(100.0);
    input.Sample();
    EXPECT_TRUE(input.keyUp(KeyCode::H));
    EXPECT_TRUE(input.keyUp(KeyCode::D));
    EXPECT_TRUE(input.navKeys().empty()) << "no repeats from a pad that is gone";
    EXPECT_TRUE(input.keyHeld(KeyCode::Escape));
    EXPECT_EQ(pads.connected(), 1u);

    // Leaving the window lets go too, and the pads stay.
    pads.LetGo();
    input.Sample();
    EXPECT_TRUE(input.keyUp(KeyCode::Escape));
    EXPECT_EQ(pads.connected(), 1u);
    Unplug(99);  // a pad never seen
    EXPECT_EQ(pads.connected(), 1u);
}

}  // namespace
