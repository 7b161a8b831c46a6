// Application control the game asks for: quit, open a URL, a frame-rate request, running on in
// the background, full screen. The frontend installs the handlers; without one (headless, tests)
// the request is logged and remembered.
#pragma once

#include <functional>
#include <string>

namespace engine::Application {

void Quit();
bool IsQuitRequested();
void ResetQuitRequest();

// Opens a store page or web link through the operating system. Returns false when no handler
// could take it.
bool OpenURL(const std::string& url);
void SetOpenUrlHandler(std::function<bool(const std::string&)> handler);
const std::string& LastOpenedUrl();

// Frames per second the game asks for; -1 means the platform default.
int targetFrameRate();
void SetTargetFrameRate(int fps);

// Off by default: a window that loses the focus or is minimised holds the world still. On, the
// world goes on stepping while away (something that lives in real time, a connection say, must
// not wait for the player); the pause notification is sent either way.
bool RunInBackground();
void SetRunInBackground(bool run);

// Whether the game fills the screen. The game sets it (its settings switch, the stored choice
// at start); the window follows it, and sets it itself when the player toggles full screen at
// the window (F11), so reading it always tells the truth. Without a window it is only
// remembered.
bool FullScreen();
void SetFullScreen(bool on);

}  // namespace engine::Application
