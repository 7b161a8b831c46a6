// Frame time of the game window at 1280 x 720 under Xvfb with software GL (Mesa's llvmpipe),
// at render scale 0.7 (the default quality's) and 1.0, on the default and the finest quality
// level. Plays the dashing race ("Gameplay1") when the build has it, else the window tests' demo
// scene. A frame is the world's frame, the render and the swap; it prints mean, median and 95th
// percentile milliseconds and the frames per second they make.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <vector>

#include "../tests/frontend/DemoScene.h"
#include "../tests/frontend/Xvfb.h"
#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderSystem.h"
#include "frontend/window/GameWindow.h"
#include "game/content/Content.h"

namespace {

constexpr int kWarmUpFrames = 30;
constexpr int kMeasuredFrames = 240;

struct Figures {
    double mean, median, p95;
    frontend::FrameStats last;
};

bool Measure(const std::string& scene, int quality, float scale, Figures& out) {
    engine::World world;
    std::string error;
    frontend::WindowConfig config;
    auto window = frontend::GameWindow::Open(config, error);
    if (!window) {
        std::fprintf(stderr, "frontend_bench: %s\n", error.c_str());
        return false;
    }
    window->Attach(world);
    world.LoadSceneNow(scene);
    engine::RenderSystem& render = world.Module<engine::RenderSystem>();
    render.quality().SetQualityLevel(quality, true);
    // As fast as it goes: no vsync, no waiting.
    engine::Application::SetTargetFrameRate(100000);

    std::vector<double> times;
    for (int i = 0; i < kWarmUpFrames + kMeasuredFrames; ++i) {
        auto start = std::chrono::steady_clock::now();
        window->PumpEvents();
        // The scene's own render-scale setting would otherwise win.
        render.buffers().ResizeBuffers(scale, scale);
        world.Frame(1.0 / 60.0);
        out.last = window->Render();
        window->Present();
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (i >= kWarmUpFrames) times.push_back(ms);
    }
    world.NotifyApplicationQuit();
    window.reset();
    std::sort(times.begin(), times.end());
    out.mean = std::accumulate(times.begin(), times.end(), 0.0) / times.size();
    out.median = times[times.size() / 2];
    out.p95 = times[times.size() * 95 / 100];
    return true;
}

}  // namespace

int main() {
    frontend_test::Xvfb xvfb(1280, 720);
    if (!xvfb.ok()) {
        std::fprintf(stderr, "frontend_bench: no virtual display: %s\n", xvfb.error().c_str());
        return 1;
    }
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::SetConsoleLogging(false);

    game::RegisterContent();
    frontend_test::RegisterDemoScene();
    std::string scene =
        engine::SceneRegistry::Global().Find("Gameplay1") ? "Gameplay1" : frontend_test::kDemoScene;
    std::filesystem::path profile = std::filesystem::temp_directory_path() /
                                    ("aviora-frontend-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(profile);
    engine::PrefsStore::Current().Open((profile / "profile.db").string());

    engine::QualitySettings levels;
    std::printf("window 1280 x 720, Xvfb, software GL; scene %s; %d frames each\n", scene.c_str(),
                kMeasuredFrames);
    std::printf("%-10s %6s %12s %5s %9s %9s %9s %8s %9s\n", "quality", "scale", "buffer", "msaa",
                "mean ms", "median", "p95", "fps", "triangles");
    for (int quality : {2, levels.count() - 1})
        for (float scale : {0.7f, 1.f}) {
            Figures f{};
            if (!Measure(scene, quality, scale, f)) return 1;
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%dx%d", f.last.sceneWidth, f.last.sceneHeight);
            std::printf("%-10s %6.1f %12s %5d %9.2f %9.2f %9.2f %8.1f %9d\n",
                        levels.level(quality).name.c_str(), scale, buffer, f.last.samples, f.mean,
                        f.median, f.p95, 1000.0 / f.mean, f.last.scene.triangles);
        }
    std::filesystem::remove_all(profile);
    return 0;
}
