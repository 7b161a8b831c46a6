// A gamepad plugged into a running "DASHING" race in a real window: SDL's virtual game controller
// comes in through the same events a real pad sends, is announced in the log, its south button
// starts and hops the bird, and unplugging it is announced too.
#include <gtest/gtest.h>

#include <functional>

#include "ContentOnce.h"
#include "WindowHarness.h"
#include "Xvfb.h"
#include "engine/app/Log.h"
#include "engine/app/Settings.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/TempDir.h"
#include "game/content/Content.h"
#include "game/types/dashing/Bird1.h"

namespace {

constexpr const char* kPadName = "Aviora Test Pad";
constexpr int kFrameLimit = 600;

class GamepadWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!xvfb.ok()) GTEST_SKIP() << "no virtual display: " << xvfb.error();
        testing_support::RegisterContentOnce();
        engine::Settings::Set("ads.fillRate", "0");
        engine::PrefsStore::Current().Open(dir.File("profile.db"));
        harness = std::make_unique<frontend_test::WindowHarness>(xvfb);
        ASSERT_NE(harness->window, nullptr);
        ASSERT_TRUE(harness->world.LoadSceneNow("Gameplay1"));
        harness->Step(10);
    }
    void TearDown() override {
        if (pad) SDL_JoystickClose(pad);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        harness.reset();
        engine::PrefsStore::Current().Close();
        engine::Settings::Clear();
    }

    bool StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < kFrameLimit && !done(); ++i) harness->Step();
        return done();
    }
    static bool Logged(const std::string& text) {
        for (const std::string& line : engine::RecentLogLines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    game::Bird1* Bird() { return harness->world.FindObjectOfType<game::Bird1>(); }

    frontend_test::Xvfb xvfb;
    testing_support::TempDir dir;
    std::unique_ptr<frontend_test::WindowHarness> harness;
    int index = -1;
    SDL_Joystick* pad = nullptr;
};

}  // namespace

TEST_F(GamepadWindowTest, APadPluggedInMidRaceHopsTheBirdAndIsLetGoWhenUnplugged) {
    game::Bird1* bird = Bird();
    ASSERT_NE(bird, nullptr);
    ASSERT_EQ(bird->statusPlayer, game::Bird::StatusPlayer::Ready);

    // SDL drops a pad's presses while none of its windows has the keyboard (as for a player
    // who is elsewhere), and the display hands the focus over in its own time.
    ASSERT_TRUE(StepUntil([] { return SDL_GetKeyboardFocus() != nullptr; }));

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = kPadName;
    index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    ASSERT_TRUE(StepUntil([] { return Logged(std::string("Gamepad connected: ") + kPadName); }));

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    ASSERT_TRUE(StepUntil([&] { return bird->statusPlayer == game::Bird::StatusPlayer::Playing; }))
        << "the south button is the tap";
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    const float start = bird->transform().position().y;
    EXPECT_TRUE(StepUntil([&] { return bird->transform().position().y > start + 0.2f; }))
        << "and the tap hops";

    // Held while it goes away: the key is let go, not stuck down.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    ASSERT_TRUE(StepUntil([&] { return harness->world.input().keyHeld(engine::KeyCode::H); }));
    SDL_JoystickClose(pad);
    pad = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    index = -1;
    EXPECT_TRUE(StepUntil([] { return Logged(std::string("Gamepad removed: ") + kPadName); }));
    EXPECT_TRUE(StepUntil([&] { return !harness->world.input().keyHeld(engine::KeyCode::H); }));
}
