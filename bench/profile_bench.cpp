// Profile write and read latency through the game's facade, on a real file in /tmp.
//
// Writes report the per-write median, 99th and 99.9th percentiles and the slowest write (p50_us,
// p99_us, p999_us, max_us) besides the mean: what a player feels is the rare slow write inside a
// frame. Target, for a write on the main thread: p50 at most 30 us and p99.9 at most 200 us.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"

namespace {

using game::PlayerProfile;
using Clock = std::chrono::steady_clock;

void ReportLatencies(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["p999_us"] = micros[micros.size() * 999 / 1000];
    state.counters["max_us"] = micros.back();
    state.SetLabel("target: p50 <= 30 us, p99.9 <= 200 us");
}

// Enough writes for the 99.9th percentile to see the rare slow one.
constexpr int kWrites = 20000;

template <typename WriteOnce>
void MeasureWrites(benchmark::State& state, WriteOnce write) {
    std::vector<double> micros;
    int32_t i = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        write(i++);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    ReportLatencies(state, micros);
}

void BM_WriteInt(benchmark::State& state) {
    MeasureWrites(state, [](int32_t i) { PlayerProfile::SetInt(game::ProfileKeys::Coin, i); });
}
BENCHMARK(BM_WriteInt)->Iterations(kWrites);

// A flag flipping on one of the 500 level keys each time: changes spread over the table.
void BM_WriteFlagManyKeys(benchmark::State& state) {
    MeasureWrites(state, [](int32_t i) {
        PlayerProfile::SetFlag(game::LevelModeKey(i % 5, i / 5 % 100), i / 500 % 2 == 0);
    });
}
BENCHMARK(BM_WriteFlagManyKeys)->Iterations(kWrites);

// The ad manager's refresh every 0.1 s mostly rewrites the value the key already holds.
void BM_RewriteSameValue(benchmark::State& state) {
    MeasureWrites(
        state, [](int32_t) { PlayerProfile::SetFlag(game::ProfileKeys::RequestRewardAds, true); });
}
BENCHMARK(BM_RewriteSameValue)->Iterations(kWrites);

// The end of a race: coins, best and finished-race count in one transaction, the whole booking
// timed as one.
void BM_BookRace(benchmark::State& state) {
    MeasureWrites(state, [](int32_t i) {
        PlayerProfile::Transaction booking;
        PlayerProfile::SetInt(game::ProfileKeys::Coin, i);
        PlayerProfile::SetFloat(game::ProfileKeys::BestDistanceGameplay1, static_cast<float>(i));
        PlayerProfile::SetInt(game::ProfileKeys::CountRateGame, i);
    });
}
BENCHMARK(BM_BookRace)->Iterations(kWrites);

// As the game writes: a value now and then between frames, not one straight after another, so
// a background checkpoint has the moments it needs to catch up.
void BM_WriteAtFrameRate(benchmark::State& state) {
    std::vector<double> micros;
    int32_t i = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        PlayerProfile::SetInt(game::ProfileKeys::Coin, i++);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        state.ResumeTiming();
    }
    ReportLatencies(state, micros);
}
BENCHMARK(BM_WriteAtFrameRate)->Iterations(kWrites / 2);

void BM_ReadInt(benchmark::State& state) {
    PlayerProfile::SetInt(game::ProfileKeys::Coin, 42);
    for (auto _ : state) benchmark::DoNotOptimize(PlayerProfile::GetInt(game::ProfileKeys::Coin));
}
BENCHMARK(BM_ReadInt);

void BM_ReadFlag(benchmark::State& state) {
    const std::string key = game::LevelModeKey(4, 0);
    PlayerProfile::SetFlag(key, true);
    for (auto _ : state) benchmark::DoNotOptimize(PlayerProfile::IsFlagSet(key));
}
BENCHMARK(BM_ReadFlag);

void BM_ReadTrialAbsent(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PlayerProfile::GetTimeIDTry(5));
}
BENCHMARK(BM_ReadTrialAbsent);

}  // namespace

int main(int argc, char** argv) {
    char folder[] = "/tmp/aviora-profile-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    engine::SetConsoleLogging(false);
    engine::PrefsStore& store = engine::PrefsStore::Current();
    if (!store.Open(std::string(folder) + "/profile.db")) return 1;
    // The catalogue's size, so reads search a map of realistic depth.
    for (int type = 0; type < 5; ++type) {
        for (int level = 0; level < 100; ++level) {
            PlayerProfile::SetFlag(game::LevelModeKey(type, level), true);
        }
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    store.Close();
    std::filesystem::remove_all(folder);
    return 0;
}
