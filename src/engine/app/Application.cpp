#include "engine/app/Application.h"

#include "engine/app/Log.h"

namespace engine::Application {

namespace {
struct State {
    bool quitRequested = false;
    int targetFrameRate = -1;
    bool runInBackground = false;
    bool fullScreen = false;
    std::string lastUrl;
    std::function<bool(const std::string&)> openUrl;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

void Quit() {
    // Repeated requests log once, until ResetQuitRequest clears the flag.
    if (!S().quitRequested) EngineLog().info("Application quit requested");
    S().quitRequested = true;
}
bool IsQuitRequested() {
    return S().quitRequested;
}
void ResetQuitRequest() {
    S().quitRequested = false;
}

bool OpenURL(const std::string& url) {
    // Stored before the handler is tried, so LastOpenedUrl reports the address even when opening
    // fails.
    S().lastUrl = url;
    if (!S().openUrl) {
        EngineLog().info("Open URL (no handler): {}", url);
        return false;
    }
    bool opened = S().openUrl(url);
    if (!opened) EngineLog().warn("Could not open URL: {}", url);
    return opened;
}
void SetOpenUrlHandler(std::function<bool(const std::string&)> handler) {
    S().openUrl = std::move(handler);
}
const std::string& LastOpenedUrl() {
    return S().lastUrl;
}

int targetFrameRate() {
    return S().targetFrameRate;
}
void SetTargetFrameRate(int fps) {
    S().targetFrameRate = fps;
}

bool RunInBackground() {
    return S().runInBackground;
}
void SetRunInBackground(bool run) {
    if (run != S().runInBackground)
        EngineLog().info("Running in the background {}", run ? "on" : "off");
    S().runInBackground = run;
}

bool FullScreen() {
    return S().fullScreen;
}
void SetFullScreen(bool on) {
    if (on != S().fullScreen) EngineLog().info("Full screen {}", on ? "on" : "off");
    S().fullScreen = on;
}

}  // namespace engine::Application
