// The game's window: SDL video with an OpenGL ES 3.0 context, the renderer, the sound device
// and the input mapping, attached to one world. It plays the platform's part of the engine:
// pointer, keys and gamepads into the world's input, the screen size every frame, pause (which
// holds the sound too) and quit moments, the store links through the operating system, the
// requested frame rate, full screen (the desktop's own size, so nothing changes the display's
// mode) as the game asks for it and as F11 or Alt+Enter toggle it.
//
// A window attached to a world must be closed before that world goes (it hands the world's
// audio back to the silent backend on the way out).
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "frontend/render/Renderer.h"
#include "frontend/ui/FontLibrary.h"
#include "frontend/window/EventMapper.h"
#include "frontend/window/FramePacer.h"

namespace engine {
class World;
}

namespace frontend {

class MixerBackend;

struct WindowConfig {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Keep playing when the focus goes elsewhere (capture runs have no one at the window).
    bool pauseOnFocusLoss = true;
};

class GameWindow {
  public:
    // Null, with `error` saying why for the player, when there is no display, no OpenGL ES 3.0
    // or no font.
    static std::unique_ptr<GameWindow> Open(const WindowConfig& config, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    void Attach(engine::World& world);
    // Hands the pending events to the world; false once the player has closed the window.
    bool PumpEvents();
    // Blocks until something happens (while paused, when there is nothing to draw).
    void WaitForEvents(int milliseconds);
    // Away: unfocused or minimised. Nothing of the window can be seen while minimised.
    bool paused() const { return events_->paused(); }
    bool minimised() const { return events_->minimised(); }
    // Queues a window event as the system would send it (the input script's window moments).
    void PushWindowEvent(SDL_WindowEventID id);
    // Queues a key going down or up, by SDL's name for it, as the keyboard would (the input
    // script's raw keys).
    void PushKeyEvent(const std::string& name, bool down);

    WindowGeometry geometry() const;
    bool fullScreen() const;
    FrameStats Render();
    // Shows the frame and keeps the requested rate (Application::targetFrameRate()).
    void Present();
    // Keeps the rate of a frame that is not shown (a window in the background draws seldom).
    void KeepPace();
    // Empty on success.
    std::string Screenshot(const std::string& path);

  private:
    GameWindow(SDL_Window* window, SDL_GLContext context, const WindowConfig& config);
    void FollowTextFocus();
    void FollowFullScreen();

    SDL_Window* window_;
    SDL_GLContext context_;
    WindowConfig config_;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<EventMapper> events_;
    FramePacer pacer_;
    int swapInterval_ = -1;
    bool vsyncWorks_ = false;
    bool textInput_ = false;
    engine::World* world_ = nullptr;
    bool audioStarted_ = false;
    bool padsStarted_ = false;
    MixerBackend* mixer_ = nullptr;  // owned by the world's audio system while attached
    // The size to come back to from full screen.
    int windowedWidth_, windowedHeight_;
};

}  // namespace frontend
