// The keyboard in a real window under a virtual display: the focus shows as a ring around its
// button and moves with Tab; F11 and Alt+Enter take the window to full screen and back, the new
// size reaching the game as a resize; and a remembered full screen fills the screen at start.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <chrono>
#include <filesystem>

#include "WindowHarness.h"
#include "Xvfb.h"
#include "engine/app/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace engine;
using frontend_test::Pixels;
using frontend_test::WindowHarness;
using frontend_test::Xvfb;

bool RingColoured(const std::array<int, 3>& p) {
    return p[0] > 230 && p[1] > 200 && p[2] < 140;
}

// Ring-coloured pixels in the columns [x0, x1) of the picture.
int RingPixels(const Pixels& shot, int x0, int x1) {
    int count = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = x0; x < x1; ++x) count += RingColoured(shot.At(x, y));
    return count;
}

TEST(FocusWindow, TheFocusIsARingAroundItsButtonThatTabMovesAndThePointerHides) {
    Xvfb xvfb;
    if (!xvfb.ok()) GTEST_SKIP() << "no virtual display: " << xvfb.error();
    WindowHarness harness(xvfb);
    ASSERT_NE(harness.window, nullptr);
    GameObject* canvas = harness.world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    // One button in each half of the 1280 x 720 window, on a dark screen.
    for (float x : {300.f, 1300.f}) {
        GameObject* object = harness.world.CreateObject("button", &canvas->transform());
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchorMin({0.f, 0.f});
        rect->SetAnchorMax({0.f, 0.f});
        rect->SetPivot({0.f, 0.f});
        rect->SetAnchoredPosition({x, 450.f});
        rect->SetSizeDelta({320.f, 160.f});
        object->AddComponent<Image>()->SetColor({0.2f, 0.3f, 0.6f, 1.f});
        object->AddComponent<Button>();
    }
    harness.Step(2);
    Pixels before = harness.Shot();
    EXPECT_EQ(RingPixels(before, 0, 1280), 0) << "nothing is focused for a pointer player";

    harness.Key(SDLK_DOWN);
    harness.Step(2);
    Pixels first = harness.Shot();
    // A ring about five pixels wide round a 213 x 107 button.
    EXPECT_GT(RingPixels(first, 0, 640), 1500);
    EXPECT_EQ(RingPixels(first, 640, 1280), 0);

    harness.Key(SDLK_TAB);
    harness.Step(2);
    Pixels second = harness.Shot();
    EXPECT_EQ(RingPixels(second, 0, 640), 0);
    EXPECT_GT(RingPixels(second, 640, 1280), 1500);

    harness.MouseButton(SDL_MOUSEBUTTONDOWN, 640, 100);
    harness.MouseButton(SDL_MOUSEBUTTONUP, 640, 100);
    harness.Step(3);
    EXPECT_EQ(RingPixels(harness.Shot(), 0, 1280), 0);
}

TEST(FocusWindow, F11AndAltEnterToggleFullScreenAndTheGameSeesTheNewSize) {
    Xvfb xvfb;
    if (!xvfb.ok()) GTEST_SKIP() << "no virtual display: " << xvfb.error();
    frontend::WindowConfig config;
    config.width = 800;
    config.height = 450;
    WindowHarness harness(xvfb, config);
    ASSERT_NE(harness.window, nullptr);
    harness.Step(1);
    ASSERT_FALSE(harness.window->fullScreen());
    EXPECT_FALSE(Application::FullScreen());

    // The window system answers in its own time.
    auto stepUntil = [&](bool full) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            harness.Step(1);
            if (harness.window->fullScreen() == full &&
                harness.world.input().screenWidth() == (full ? 1280 : 800))
                return true;
        }
        return false;
    };
    harness.Key(SDLK_F11);
    ASSERT_TRUE(stepUntil(true)) << "screen width " << harness.world.input().screenWidth();
    EXPECT_TRUE(Application::FullScreen());
    EXPECT_EQ(harness.world.input().screenHeight(), 720);

    SDL_Event altEnter{};
    altEnter.type = SDL_KEYDOWN;
    altEnter.key.keysym.sym = SDLK_RETURN;
    altEnter.key.keysym.mod = KMOD_LALT;
    harness.Push(altEnter);
    altEnter.type = SDL_KEYUP;
    harness.Push(altEnter);
    ASSERT_TRUE(stepUntil(false)) << "screen width " << harness.world.input().screenWidth()
                                  << " app " << Application::FullScreen() << " window "
                                  << harness.window->fullScreen();
    EXPECT_FALSE(Application::FullScreen());
    EXPECT_EQ(harness.world.input().screenHeight(), 450);
}

TEST(FocusWindow, ARememberedFullScreenFillsTheScreenAtTheNextStart) {
    Xvfb xvfb;
    if (!xvfb.ok()) GTEST_SKIP() << "no virtual display: " << xvfb.error();
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("aviora-fullscreen-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "shot.png").string();
    auto shotSize = [&](const char* remembered) {
        auto run = frontend_test::RunProgram(
            {AVIORA_BINARY, "--scene", "Menu", "--profile", (dir / "profile.db").string(), "--pref",
             std::string("FullScreen=s:") + remembered, "--width", "800", "--height", "450",
             "--screenshot", shot, "--seconds", "0.5"},
            {"DISPLAY=" + xvfb.display(), "SDL_AUDIODRIVER=dummy"});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        int width = 0, height = 0, channels = 0;
        EXPECT_TRUE(stbi_info(shot.c_str(), &width, &height, &channels));
        return std::make_pair(width, height);
    };
    EXPECT_EQ(shotSize(""), std::make_pair(800, 450));
    EXPECT_EQ(shotSize("OK"), std::make_pair(1280, 720));
    std::filesystem::remove_all(dir);
}

}  // namespace
