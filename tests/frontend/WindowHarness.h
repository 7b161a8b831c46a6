// A game window on a virtual display driven frame by frame from a test: the world is the test's
// own, events go in through SDL's queue as a player's would, and the picture comes back as
// pixels.
#pragma once

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Xvfb.h"
#include "engine/core/World.h"
#include "frontend/window/GameWindow.h"

namespace frontend_test {

struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // rows top-down
    // (x, y) in window pixels from the top-left.
    std::array<int, 3> At(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

class WindowHarness {
  public:
    explicit WindowHarness(const Xvfb& xvfb, const frontend::WindowConfig& config = {})
        : display_("DISPLAY", xvfb.display().c_str()), sound_("SDL_AUDIODRIVER", "dummy") {
        std::string error;
        window = frontend::GameWindow::Open(config, error);
        if (!window) {
            ADD_FAILURE() << error;
            return;
        }
        window->Attach(world);
    }
    ~WindowHarness() {
        window.reset();
        std::filesystem::remove(shotPath_);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            window->PumpEvents();
            world.Frame(1.0 / 60.0);
            stats = window->Render();
            window->Present();
        }
    }

    // The last frame drawn, as it was before it went to the screen; also kept at `copy`.
    Pixels Shot(const std::string& copy = "") {
        window->PumpEvents();
        world.Frame(1.0 / 60.0);
        stats = window->Render();
        Pixels pixels;
        EXPECT_EQ(window->Screenshot(shotPath_), "");
        int channels = 0;
        unsigned char* data =
            stbi_load(shotPath_.c_str(), &pixels.width, &pixels.height, &channels, 3);
        if (data)
            pixels.rgb.assign(data, data + static_cast<size_t>(pixels.width) * pixels.height * 3);
        stbi_image_free(data);
        if (!copy.empty())
            std::filesystem::copy_file(shotPath_, copy,
                                       std::filesystem::copy_options::overwrite_existing);
        // Kept for looking at when asked.
        if (const char* keep = std::getenv("AVIORA_KEEP_SCREENSHOTS")) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = std::string(test ? test->name() : "harness") + "-" +
                               std::to_string(shots_++) + ".png";
            std::filesystem::copy_file(shotPath_, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        window->Present();
        return pixels;
    }

    // Window coordinates: points from the top-left, as SDL gives them.
    void Push(const SDL_Event& event) { SDL_PushEvent(const_cast<SDL_Event*>(&event)); }
    void MouseButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void TypeText(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
        Push(e);
    }
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        Push(e);
        e.type = SDL_KEYUP;
        Push(e);
    }

    engine::World world;
    std::unique_ptr<frontend::GameWindow> window;
    frontend::FrameStats stats;

  private:
    int shots_ = 0;
    ScopedEnv display_;
    ScopedEnv sound_;
    std::string shotPath_ = (std::filesystem::temp_directory_path() /
                             ("aviora-harness-" + std::to_string(getpid()) + ".png"))
                                .string();
};

}  // namespace frontend_test
