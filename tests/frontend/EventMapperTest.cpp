// SDL events into the engine's input: one primary pointer from the mouse or the first finger,
// pixels bottom-up, the game keys (the player's own among them) and the back button, the names of
// the keys pressed, editing keys and text, pads alongside the keyboard, and the pause that losing
// the window brings (once, letting go of whatever was held).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "frontend/window/EventMapper.h"

namespace {

using engine::InputEvent;
using engine::InputState;
using frontend::EventMapper;
using frontend::WindowGeometry;

// A window of 640 x 360 points drawn at twice that in pixels (a high-density screen).
constexpr WindowGeometry kGeometry{640, 360, 1280, 720};

SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Feeds events and reads back what reached the input over the next frames.
class EventMapperTest : public ::testing::Test {
  protected:
    void Feed(const SDL_Event& e) { last = mapper.Handle(e, kGeometry); }
    void Sample() { input.Sample(); }

    InputState input;
    EventMapper mapper{input};
    frontend::WindowSignal last;
};

TEST_F(EventMapperTest, MousePositionsBecomeDrawablePixelsFromTheBottom) {
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 60));
    Sample();
    EXPECT_TRUE(input.pointerDown());
    EXPECT_EQ(input.pointerPosition(), engine::Vector2(200.f, 720.f - 120.f));
    Feed(Motion(320, 180));
    Sample();
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), engine::Vector2(640.f, 360.f));
    Feed(MouseButton(SDL_MOUSEBUTTONUP, 320, 180));
    Sample();
    EXPECT_TRUE(input.pointerUp());
}

TEST_F(EventMapperTest, OnlyTheLeftButtonIsThePointer) {
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    Sample();
    EXPECT_FALSE(input.pointerDown());
}

TEST_F(EventMapperTest, TouchesScaleToTheWindowAndCountOnce) {
    Feed(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f));
    // SDL also makes a mouse press out of the touch; it must not press a second time.
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 160, 90, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    Sample();
    EXPECT_TRUE(input.pointerDown());
    EXPECT_EQ(input.pointerPosition(), engine::Vector2(320.f, 540.f));

    // A second finger neither moves nor releases the pointer.
    Feed(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
    Feed(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f));
    Feed(Finger(SDL_FINGERUP, 8, 0.8f, 0.8f));
    Sample();
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), engine::Vector2(320.f, 540.f));

    Feed(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    Feed(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    Sample();
    EXPECT_TRUE(input.pointerUp());
    EXPECT_EQ(input.pointerPosition(), engine::Vector2(640.f, 360.f));
}

TEST_F(EventMapperTest, GameKeysAndTheBackButton) {
    struct Case {
        SDL_Keycode sdl;
        engine::KeyCode key;
    };
    for (const Case& c :
         {Case{SDLK_ESCAPE, engine::KeyCode::Escape}, Case{SDLK_AC_BACK, engine::KeyCode::Escape},
          Case{SDLK_h, engine::KeyCode::H}, Case{SDLK_j, engine::KeyCode::J},
          Case{SDLK_a, engine::KeyCode::A}, Case{SDLK_d, engine::KeyCode::D}}) {
        Feed(Key(SDL_KEYDOWN, c.sdl));
        Sample();
        EXPECT_TRUE(input.keyDown(c.key)) << SDL_GetKeyName(c.sdl);
        // Held down, the keyboard repeats; that is no new press.
        Feed(Key(SDL_KEYDOWN, c.sdl, 1));
        Sample();
        EXPECT_FALSE(input.keyDown(c.key)) << SDL_GetKeyName(c.sdl);
        EXPECT_TRUE(input.keyHeld(c.key));
        Feed(Key(SDL_KEYUP, c.sdl));
        Sample();
        EXPECT_TRUE(input.keyUp(c.key)) << SDL_GetKeyName(c.sdl);
    }
}

TEST_F(EventMapperTest, ChosenKeysPlayTheGameKeysAndTheKeysTheyReplacedNoLonger) {
    ASSERT_TRUE(input.bindings().Bind(engine::KeyCode::H, "Space"));
    ASSERT_TRUE(input.bindings().Bind(engine::KeyCode::A, "Left"));
    struct Case {
        SDL_Keycode sdl;
        std::optional<engine::KeyCode> key;
        const char* name;
    } cases[] = {{SDLK_SPACE, engine::KeyCode::H, "Space"},
                 {SDLK_h, std::nullopt, "H"},
                 {SDLK_LEFT, engine::KeyCode::A, "Left"},
                 {SDLK_a, std::nullopt, "A"},
                 {SDLK_j, engine::KeyCode::J, "J"},
                 {SDLK_AC_BACK, engine::KeyCode::Escape, "Escape"},
                 {SDLK_LSHIFT, std::nullopt, "Left Shift"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Feed(Key(SDL_KEYDOWN, c.sdl));
        Feed(Key(SDL_KEYDOWN, c.sdl, 1));
        Sample();
        EXPECT_EQ(input.rawKeys(), std::vector<std::string>{c.name}) << "a repeat is told once";
        for (int k = 0; k < engine::kKeyCount; ++k) {
            auto key = static_cast<engine::KeyCode>(k);
            EXPECT_EQ(input.keyDown(key), c.key == key) << engine::KeyName(key);
        }
        Feed(Key(SDL_KEYUP, c.sdl));
        Sample();
    }

    // A name no key has (a profile edited by hand) leaves the default key playing.
    ASSERT_TRUE(input.bindings().BindAll({"Escape", "NoSuchKey", "J", "A", "D"}));
    Feed(Key(SDL_KEYDOWN, SDLK_h));
    Sample();
    EXPECT_TRUE(input.keyDown(engine::KeyCode::H));
}

TEST_F(EventMapperTest, AKeyAndAPadButtonHoldTheSameKeyUntilBothLetGo) {
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.which = 1;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Feed(Key(SDL_KEYDOWN, SDLK_h));
    Feed(pad);
    Sample();
    Feed(Key(SDL_KEYUP, SDLK_h));
    Sample();
    EXPECT_TRUE(input.keyHeld(engine::KeyCode::H)) << "the pad still holds it";
    pad.type = SDL_CONTROLLERBUTTONUP;
    Feed(pad);
    Sample();
    EXPECT_TRUE(input.keyUp(engine::KeyCode::H));

    // Leaving the window lets go of the pad's keys too.
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    Feed(pad);
    Sample();
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Sample();
    EXPECT_TRUE(input.keyUp(engine::KeyCode::H));
}

TEST_F(EventMapperTest, EditingKeysAndTypedTextReachTheTextField) {
    for (SDL_Keycode key : {SDLK_BACKSPACE, SDLK_DELETE, SDLK_LEFT, SDLK_RIGHT, SDLK_HOME, SDLK_END,
                            SDLK_RETURN, SDLK_KP_ENTER})
        Feed(Key(SDL_KEYDOWN, key));
    // Editing keys do repeat while held: holding Backspace keeps deleting.
    Feed(Key(SDL_KEYDOWN, SDLK_BACKSPACE, 1));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "Zoë");
    Feed(text);
    Sample();
    using engine::EditKey;
    EXPECT_EQ(input.editKeys(),
              (std::vector<EditKey>{EditKey::Backspace, EditKey::Delete, EditKey::Left,
                                    EditKey::Right, EditKey::Home, EditKey::End, EditKey::Submit,
                                    EditKey::Submit, EditKey::Backspace}));
    EXPECT_EQ(input.typedText(), "Zoë");
}

TEST_F(EventMapperTest, MenuKeysStepThroughTheUiAndAFieldBeingEditedKeepsItsOwn) {
    using engine::EditKey;
    using engine::NavKey;
    struct Case {
        SDL_Keycode sdl;
        Uint16 mod;
        Uint8 repeat;
        bool editing;
        std::vector<NavKey> steps;
        std::vector<EditKey> edits;
    } cases[] = {
        {SDLK_UP, 0, 0, false, {NavKey::Up}, {}},
        {SDLK_DOWN, 0, 1, false, {NavKey::Down}, {}},  // held, the focus runs on
        {SDLK_LEFT, 0, 0, false, {NavKey::Left}, {EditKey::Left}},
        {SDLK_RIGHT, 0, 0, false, {NavKey::Right}, {EditKey::Right}},
        {SDLK_TAB, 0, 0, false, {NavKey::Next}, {}},
        {SDLK_TAB, KMOD_LSHIFT, 0, false, {NavKey::Previous}, {}},
        {SDLK_RETURN, 0, 0, false, {NavKey::Submit}, {EditKey::Submit}},
        {SDLK_KP_ENTER, 0, 0, false, {NavKey::Submit}, {EditKey::Submit}},
        {SDLK_RETURN, 0, 1, false, {}, {EditKey::Submit}},  // held Enter presses once
        {SDLK_LEFT, 0, 0, true, {}, {EditKey::Left}},
        {SDLK_RETURN, 0, 0, true, {}, {EditKey::Submit}},
        {SDLK_TAB, 0, 0, true, {NavKey::Next}, {}},
        {SDLK_DOWN, 0, 0, true, {NavKey::Down}, {}},
        {SDLK_F11, 0, 0, false, {}, {}},
        {SDLK_RETURN, KMOD_RALT, 0, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(c.sdl)) + " mod " + std::to_string(c.mod) +
                     (c.editing ? " editing" : ""));
        mapper.SetEditingText(c.editing);
        SDL_Event down = Key(SDL_KEYDOWN, c.sdl, c.repeat);
        down.key.keysym.mod = c.mod;
        Feed(down);
        const bool toggles = c.sdl == SDLK_F11 || c.mod == KMOD_RALT;
        EXPECT_EQ(last.toggleFullScreen, toggles);
        Feed(Key(SDL_KEYUP, c.sdl));
        Sample();
        EXPECT_EQ(input.navKeys(), c.steps);
        EXPECT_EQ(input.editKeys(), c.edits);
    }
}

TEST_F(EventMapperTest, LosingTheWindowPausesOnceAndLetsGo) {
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    Feed(Key(SDL_KEYDOWN, SDLK_j));
    Sample();

    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_TRUE(last.pause.has_value());
    EXPECT_TRUE(*last.pause);
    Feed(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(last.pause.has_value()) << "already paused";
    Sample();
    EXPECT_TRUE(input.pointerUp()) << "the press is let go";
    EXPECT_TRUE(input.keyUp(engine::KeyCode::J));

    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(last.pause.has_value()) << "still minimised";
    Feed(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    ASSERT_TRUE(last.pause.has_value());
    EXPECT_FALSE(*last.pause);
}

TEST_F(EventMapperTest, ACaptureRunIgnoresTheFocusButNotMinimising) {
    last = mapper.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), kGeometry, false);
    EXPECT_FALSE(last.pause.has_value());
    last = mapper.Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED), kGeometry, false);
    ASSERT_TRUE(last.pause.has_value());
    EXPECT_TRUE(*last.pause);
}

TEST_F(EventMapperTest, ClosingTheWindowQuits) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Feed(quit);
    EXPECT_TRUE(last.quit);
}

}  // namespace
