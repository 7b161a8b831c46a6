#include "frontend/window/GameWindow.h"

#include <epoxy/gl.h>

#include <cstring>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "frontend/audio/MixerBackend.h"
#include "frontend/window/Screenshot.h"
#include "game/content/art/UiArt.h"

namespace frontend {

namespace {

std::string NoDisplay(const std::string& why) {
    return "there is no display to open the game window on (" + why +
           "); set DISPLAY, or run the game without a window: aviora --headless (see README)";
}

// Copies row by row because a surface's pitch may be wider than its pixels; with a height of 64,
// surface row 0 comes from icon row 63. Without a surface the window just keeps the default icon.
void SetIcon(SDL_Window* window) {
    auto icon = game::art::MakeAppIcon(64);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, icon->width(), icon->height(), 32,
                                                          SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return;
    // The texture's rows run bottom-up, a surface's top-down.
    for (int y = 0; y < icon->height(); ++y)
        std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch,
                    &icon->pixels()[static_cast<size_t>(icon->height() - 1 - y) * icon->width()],
                    static_cast<size_t>(icon->width()) * 4);
    // SDL makes its own copy of the icon, so the surface can be freed right after.
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(const WindowConfig& config, std::string& error) {
    // The phone's back button should come to us as a key, not close the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // A driver named in the environment is taken as a deliberate choice, so "offscreen" and
    // "dummy" are refused below only when SDL picked them itself.
    const bool driverChosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = NoDisplay(SDL_GetError());
        return nullptr;
    }
    // SDL falls back to a display-less driver by itself; that is no window a player can see.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverChosen && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = NoDisplay(std::string("only SDL's '") + driver + "' video driver is available");
        return nullptr;
    }

    // These attributes must be set before the window is created, because SDL chooses the pixel
    // format and context from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The 3D picture has its own depth buffer off-screen; the window only takes the result.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow("Aviora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          config.width, config.height, flags);
    if (!window) {
        error = NoDisplay(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    // The null test has to come first: epoxy's queries need a current context, which
    // SDL_GL_CreateContext leaves behind on success. The version is major times ten plus minor, so
    // ES 3.1 gives 31 and passes while 2.0 gives 20 and fails.
    if (!context || epoxy_is_desktop_gl() || epoxy_gl_version() < 30) {
        error = std::string("OpenGL ES 3.0 is not available (") +
                (context ? "the driver offers less" : SDL_GetError()) +
                "); install Mesa's drivers (libgl1-mesa-dri), or run with --headless";
        if (context) SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }

    SetIcon(window);
    // From here the object owns the window and context, so the early returns below need no cleanup
    // by hand: the destructor does it, and skips the world's part because world_ is still null.
    std::unique_ptr<GameWindow> game(new GameWindow(window, context, config));
    error = game->fonts_->Check();
    if (!error.empty()) return nullptr;
    try {
        game->renderer_ = std::make_unique<Renderer>(*game->fonts_);
    } catch (const std::runtime_error& e) {
        error = std::string("the renderer cannot start: ") + e.what();
        return nullptr;
    }
    engine::EngineLog().info("Window {} x {} on '{}', {}", config.width, config.height, driver,
                             reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return game;
}

GameWindow::GameWindow(SDL_Window* window, SDL_GLContext context, const WindowConfig& config)
    : window_(window),
      context_(context),
      config_(config),
      fonts_(std::make_unique<FontLibrary>()),
      windowedWidth_(config.width),
      windowedHeight_(config.height) {
    SDL_StopTextInput();
}

GameWindow::~GameWindow() {
    if (world_) {
        mixer_ = nullptr;
        world_->Module<engine::AudioSystem>().SetBackend(nullptr);
        engine::Application::SetOpenUrlHandler(nullptr);
    }
    renderer_.reset();
    fonts_.reset();
    // The mapper closes its pads, which needs the controller subsystem still up.
    events_.reset();
    if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void GameWindow::Attach(engine::World& world) {
    world_ = &world;
    events_ = std::make_unique<EventMapper>(world.input());
    // The pads already plugged in are announced as plugged in once this is up.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine::EngineLog().warn("No gamepads ({}); keyboard, mouse and touch still play",
                                 SDL_GetError());
    else
        padsStarted_ = true;
    renderer_->Attach(world);
    WindowGeometry g = geometry();
    world.input().SetScreenSize(g.drawableWidth, g.drawableHeight);
    engine::Application::SetFullScreen(fullScreen());

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::EngineLog().warn("No sound ({}); the game plays silently", SDL_GetError());
    } else {
        audioStarted_ = true;
        if (auto mixer = MixerBackend::Open()) {
            mixer_ = mixer.get();
            world.Module<engine::AudioSystem>().SetBackend(std::move(mixer));
        }
    }
    // The store link goes to the system's URL opener as one argument, never through a shell.
    engine::Application::SetOpenUrlHandler(
        [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
}

WindowGeometry GameWindow::geometry() const {
    WindowGeometry g{};
    SDL_GetWindowSize(window_, &g.windowWidth, &g.windowHeight);
    SDL_GL_GetDrawableSize(window_, &g.drawableWidth, &g.drawableHeight);
    return g;
}

bool GameWindow::PumpEvents() {
    WindowGeometry g = geometry();
    SDL_Event event;
    bool open = true;
    events_->Tick(static_cast<double>(SDL_GetTicks64()) / 1000.0);
    while (SDL_PollEvent(&event)) {
        WindowSignal signal = events_->Handle(event, g, config_.pauseOnFocusLoss);
        if (signal.quit) open = false;
        if (signal.toggleFullScreen)
            engine::Application::SetFullScreen(!engine::Application::FullScreen());
        if (signal.pause) {
            world_->NotifyApplicationPause(*signal.pause);
            if (mixer_) mixer_->SetDevicePaused(*signal.pause);
        }
    }
    FollowFullScreen();
    // A new size (full screen, a window again) is a resize like any other.
    g = geometry();
    world_->input().SetScreenSize(g.drawableWidth, g.drawableHeight);
    FollowTextFocus();
    return open;
}

bool GameWindow::fullScreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void GameWindow::FollowFullScreen() {
    const bool wanted = engine::Application::FullScreen();
    if (wanted == fullScreen()) return;
    if (wanted) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine::EngineLog().warn("Full screen cannot be turned {}: {}", wanted ? "on" : "off",
                                 SDL_GetError());
        // The switch shows what the window is, not what was asked.
        engine::Application::SetFullScreen(fullScreen());
        return;
    }
    // Without a window manager nobody gives the window its old size back.
    if (!wanted) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
}

void GameWindow::WaitForEvents(int milliseconds) {
    // With a null event SDL leaves what arrived in the queue, so the next PumpEvents still handles
    // it.
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void GameWindow::PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window_);
    event.window.event = static_cast<Uint8>(id);
    if (SDL_PushEvent(&event) < 0)
        engine::EngineLog().warn("A window event could not be queued: {}", SDL_GetError());
}

void GameWindow::PushKeyEvent(const std::string& name, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(window_);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    if (SDL_PushEvent(&event) < 0)
        engine::EngineLog().warn("A key event could not be queued: {}", SDL_GetError());
}

void GameWindow::FollowTextFocus() {
    // Typing goes on only while a text field has the focus, which is what brings up a phone's
    // keyboard; the field's rectangle tells an input method where to show its candidates.
    auto* ui = world_->FindModule<engine::UiSystem>();
    engine::InputField* field = ui ? ui->focused() : nullptr;
    events_->SetEditingText(field != nullptr);
    if (field && !textInput_) {
        engine::Rect r = field->GetComponent<engine::RectTransform>()
                             ? field->GetComponent<engine::RectTransform>()->ScreenRect()
                             : engine::Rect{};
        WindowGeometry g = geometry();
        float sx = g.drawableWidth > 0 ? static_cast<float>(g.windowWidth) / g.drawableWidth : 1.f;
        float sy =
            g.drawableHeight > 0 ? static_cast<float>(g.windowHeight) / g.drawableHeight : 1.f;
        SDL_Rect area{static_cast<int>(r.x * sx),
                      static_cast<int>((g.drawableHeight - r.yMax()) * sy),
                      static_cast<int>(r.width * sx), static_cast<int>(r.height * sy)};
        SDL_SetTextInputRect(&area);
        SDL_StartTextInput();
        textInput_ = true;
    } else if (!field && textInput_) {
        SDL_StopTextInput();
        textInput_ = false;
    }
}

FrameStats GameWindow::Render() {
    WindowGeometry g = geometry();
    return renderer_->Render(*world_, g.drawableWidth, g.drawableHeight);
}

void GameWindow::Present() {
    int requested = engine::Application::targetFrameRate();
    int interval = FramePacer::SwapIntervalFor(requested);
    // swapInterval_ starts at -1, which SwapIntervalFor does not return, so the first frame sets
    // the interval. vsyncWorks_ needs both interval 1 and SDL's consent: a request for 30 makes it
    // false and the pacer sleeps, while -1 with working vsync leaves the waiting to the swap.
    if (interval != swapInterval_) {
        swapInterval_ = interval;
        vsyncWorks_ = SDL_GL_SetSwapInterval(interval) == 0 && interval == 1;
    }
    SDL_GL_SwapWindow(window_);
    if (mixer_) mixer_->Update();
    pacer_.Wait(requested, vsyncWorks_);
}

void GameWindow::KeepPace() {
    if (mixer_) mixer_->Update();
    // No swap waits for the display here, whatever vsync does.
    pacer_.Wait(engine::Application::targetFrameRate(), false);
}

// Call it between Render and Present: after the swap the back buffer's contents are undefined.
std::string GameWindow::Screenshot(const std::string& path) {
    WindowGeometry g = geometry();
    return SaveScreenshot(path, g.drawableWidth, g.drawableHeight);
}

}  // namespace frontend
