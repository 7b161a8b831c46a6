// What a text costs the first time it is drawn (later frames reuse its texture): shaping and
// fitting a HUD counter that changes every frame, fitting a name too wide for its box, and
// shaping and drawing a name in several scripts with its fallback faces.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/Log.h"
#include "frontend/ui/FontLibrary.h"
#include "frontend/ui/TextPicture.h"
#include "frontend/ui/TextShaper.h"

namespace {

void BM_FitAChangingCounter(benchmark::State& state) {
    engine::SetConsoleLogging(false);
    frontend::FontLibrary fonts;
    frontend::TextShaper shaper(fonts);
    int distance = 0;
    for (auto _ : state) {
        auto shaped = shaper.Fit(std::to_string(++distance) + "M", "", 80, 400, 100, -1);
        benchmark::DoNotOptimize(shaped.width);
    }
    state.SetLabel("fits at its own size: one shaping");
}
BENCHMARK(BM_FitAChangingCounter)->Unit(benchmark::kMicrosecond);

void BM_FitAWideName(benchmark::State& state) {
    engine::SetConsoleLogging(false);
    frontend::FontLibrary fonts;
    frontend::TextShaper shaper(fonts);
    for (auto _ : state) {
        auto shaped = shaper.Fit("WWWWWWWWWWWW", "", 46, 420, 64, -1);
        benchmark::DoNotOptimize(shaped.pixelSize);
    }
    state.SetLabel("shrinks to fit: a few shapings");
}
BENCHMARK(BM_FitAWideName)->Unit(benchmark::kMicrosecond);

void BM_ShapeAndDrawAMixedName(benchmark::State& state) {
    engine::SetConsoleLogging(false);
    frontend::FontLibrary fonts;
    frontend::TextShaper shaper(fonts);
    const std::string name = "Ana \u05D3\u05E0\u05D9 \u0928\u092E \u738B \U0001F600";
    for (auto _ : state) {
        auto picture = frontend::DrawText(shaper.Fit(name, "", 46, 420, 64, -1));
        benchmark::DoNotOptimize(picture.mask.data());
    }
    state.SetLabel("Latin, Hebrew, Devanagari, Chinese and an emoji, drawn");
}
BENCHMARK(BM_ShapeAndDrawAMixedName)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
