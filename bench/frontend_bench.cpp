// Frame time of the game window at 1280 x 720 under Xvfb with software GL (Mesa's llvmpipe),
// at render scale 0.7 (the default quality's), on every quality level, and at 1.0 on the default
// level. Plays the dashing race ("Gameplay1") when the build has it, else the window tests' demo
// scene. A frame is the world's frame, the render and the swap; it prints mean, median and 95th
// percentile milliseconds, the part of the frame spent in the swap, and the frames per second the
// median makes, beside the target where there is one (Medium at least 60, Very Low at least 120).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

constexpr int kWarmUpFrames = 60;
constexpr int kMeasuredFrames = 240;

struct Figures {
    double mean, median, p95, swap;
    frontend::FrameStats last;
};

// `shot`: where to save a picture of the last frame, or empty.
bool Measure(const std::string& scene, int quality, float scale, const std::string& shot,
             Figures& out) {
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
    double swaps = 0.0;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    for (int i = 0; i < kWarmUpFrames + kMeasuredFrames; ++i) {
        auto start = Clock::now();
        window->PumpEvents();
        // The scene's own render-scale and quality settings would otherwise win.
        render.buffers().ResizeBuffers(scale, scale);
        if (render.quality().GetQualityLevel() != quality)
            render.quality().SetQualityLevel(quality, true);
        world.Frame(1.0 / 60.0);
        out.last = window->Render();
        auto rendered = Clock::now();
        window->Present();
        auto end = Clock::now();
        if (i >= kWarmUpFrames) {
            times.push_back(ms(start, end));
            swaps += ms(rendered, end);
        }
    }
    out.swap = swaps / kMeasuredFrames;
    if (!shot.empty()) {
        std::string failure = window->Screenshot(shot);
        if (!failure.empty()) std::fprintf(stderr, "frontend_bench: %s\n", failure.c_str());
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

// With a quality index as argument, only that level at 0.7 or at the scale given after it (for a
// profiler). With --shots DIR, a picture of each run's last frame goes there, to compare the
// levels by eye.
int main(int argc, char** argv) {
    std::string shots;
    if (argc > 2 && std::string(argv[1]) == "--shots") {
        shots = argv[2];
        argc -= 2;
        argv += 2;
    }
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
    std::printf("%-10s %6s %12s %5s %9s %9s %9s %8s %8s %9s %8s\n", "quality", "scale", "buffer",
                "msaa", "mean ms", "median", "p95", "swap ms", "fps", "triangles", "target");
    struct Run {
        int quality;
        float scale;
    };
    std::vector<Run> runs;
    if (argc > 1) {
        runs.push_back({std::clamp(std::atoi(argv[1]), 0, levels.count() - 1),
                        argc > 2 ? static_cast<float>(std::atof(argv[2])) : 0.7f});
    } else {
        for (int quality = 0; quality < levels.count(); ++quality) runs.push_back({quality, 0.7f});
        runs.push_back({2, 1.f});
    }
    for (const Run& run : runs) {
        Figures f{};
        std::string shot;
        if (!shots.empty())
            shot = shots + "/" + std::to_string(run.quality) + "-" +
                   std::to_string(static_cast<int>(std::lround(run.scale * 100))) + ".png";
        if (!Measure(scene, run.quality, run.scale, shot, f)) return 1;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%dx%d", f.last.sceneWidth, f.last.sceneHeight);
        const std::string& name = levels.level(run.quality).name;
        const char* target = run.scale != 0.7f    ? ""
                             : name == "Medium"   ? ">= 60"
                             : name == "Very Low" ? ">= 120"
                                                  : "";
        std::printf("%-10s %6.1f %12s %5d %9.2f %9.2f %9.2f %8.2f %8.1f %9d %8s\n", name.c_str(),
                    run.scale, buffer, f.last.samples, f.mean, f.median, f.p95, f.swap,
                    1000.0 / f.median, f.last.scene.triangles, target);
    }
    std::filesystem::remove_all(profile);
    return 0;
}
