// Each game type's Endless race played for a long time by the autopilot, as a new player plays:
// through the input only, judging from what the screen shows. A long race should cost the same
// per frame as a short one and hold as many objects and as much memory. At each mark of play
// (60 s, 270 s, 600 s and 1,800 s, as far as the run goes) it prints the median and the mean of
// the next 30 s of frames, the objects in the world and the process's resident memory, beside
// the target: each frame at most 0.05 ms, the last within 1.2 times the first. Only the world's
// frame is timed, in the thread's own CPU time (other work on the machine would otherwise show
// up as a slow course), not the autopilot's look and press before it. A bird that is out ends
// its race early; the race is then played again on the next seed, up to `--tries` races, and
// the one that went furthest is shown with how long each lasted. A seeded race plays the same
// way every time, so it is played `--repeats` times and each mark keeps its quickest window,
// which takes out most of what other work on a busy machine adds.
//
//   bench_long_race_bench [--minutes M] [--type 0..4] [--seed N] [--skill S] [--tries T]
//                         [--repeats R]
//
// By default the whole half hour of each type (under a minute in all); `--minutes 5` for a
// quick look.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Log.h"
#include "engine/app/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "game/autopilot/Autopilot.h"
#include "game/birds/Bird.h"
#include "game/content/Content.h"
#include "game/profile/PlayerProfile.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWindowFrames = 1800;  // 30 s of play: a few jumps, hops or turns
constexpr double kTargetMicros = 50.0;
constexpr double kTargetGrowth = 1.2;

struct Type {
    const char* label;
    const char* scene;
};

const Type kTypes[] = {{"DASHING", "Gameplay1"},
                       {"JUMPING 1", "Gameplay2"},
                       {"JUMPING 2", "Gameplay3"},
                       {"FLYING 1", "Gameplay4"},
                       {"FLYING 2", "Gameplay5"}};

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

double ThreadMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

struct Mark {
    double seconds;
    double medianMicros = 0, meanMicros = 0, megabytes = 0;
    size_t objects = 0;
    bool reached = false;
};

// Plays one race; returns the seconds of play before the bird was out, or the whole run.
double Play(const Type& type, unsigned seed, float skill, std::vector<Mark>& marks) {
    engine::Random::Seed(seed);
    engine::World world;
    world.input().SetScreenSize(1920, 1080);
    world.LoadSceneNow(type.scene);
    world.Frame(kFrame);
    game::autopilot::Autopilot pilot(world, skill, seed);
    game::Bird* bird = world.FindObjectOfType<game::Bird>();
    if (!bird) return 0.0;

    int64_t last = static_cast<int64_t>(marks.back().seconds / kFrame) + kWindowFrames;
    size_t next = 0;
    std::vector<double> window;
    int64_t frame = 0;
    for (; frame < last && bird->IsAlive(); ++frame) {
        pilot.BeforeFrame(kFrame);
        double start = ThreadMicros();
        world.Frame(kFrame);
        double micros = ThreadMicros() - start;
        if (next >= marks.size()) continue;
        int64_t from = static_cast<int64_t>(marks[next].seconds / kFrame);
        if (frame < from) continue;
        window.push_back(micros);
        if (static_cast<int>(window.size()) < kWindowFrames) continue;
        Mark& mark = marks[next++];
        mark.meanMicros = 0;
        for (double w : window) mark.meanMicros += w;
        mark.meanMicros /= static_cast<double>(window.size());
        std::sort(window.begin(), window.end());
        mark.medianMicros = window[window.size() / 2];
        mark.objects = world.ObjectCount();
        mark.megabytes = ResidentMegabytes();
        mark.reached = true;
        window.clear();
    }
    return static_cast<double>(frame) * kFrame;
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 30.0;
    int only = -1, tries = 8, repeats = 3;
    unsigned seed = 1;
    float skill = 1.f;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--minutes")
            minutes = std::atof(argv[i + 1]);
        else if (flag == "--type")
            only = std::atoi(argv[i + 1]);
        else if (flag == "--seed")
            seed = static_cast<unsigned>(std::atoi(argv[i + 1]));
        else if (flag == "--skill")
            skill = static_cast<float>(std::atof(argv[i + 1]));
        else if (flag == "--tries")
            tries = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--repeats")
            repeats = std::max(1, std::atoi(argv[i + 1]));
        else {
            std::fprintf(stderr, "bench_long_race_bench: unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    std::vector<double> at;
    for (double s : {60.0, 270.0, 600.0, 1800.0})
        if (s <= minutes * 60.0) at.push_back(s);
    if (at.empty() || at.back() < minutes * 60.0) at.push_back(minutes * 60.0);

    engine::SetConsoleLogging(false);
    auto dir = std::filesystem::temp_directory_path() /
               ("aviora-long-race-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    engine::PrefsStore::Current().Open((dir / "profile.db").string());
    game::PlayerProfile::SetString("OfflineMode", "Endless");
    game::RegisterContent();

    std::printf(
        "Endless races played by the autopilot at skill %.2f, from seed %u, %.0f s each, the "
        "quickest of %d\n",
        static_cast<double>(skill), seed, at.back() + kWindowFrames * kFrame, repeats);
    std::printf("%-10s %8s %12s %10s %8s %9s %16s\n", "type", "at s", "median us", "mean us",
                "objects", "rss MB", "target");
    for (int t = 0; t < 5; ++t) {
        if (only >= 0 && t != only) continue;
        std::vector<Mark> marks;
        std::string lasted;
        double played = 0;
        unsigned best = seed;
        for (int k = 0; k < tries; ++k) {
            std::vector<Mark> these;
            for (double s : at) these.push_back({s});
            double now = Play(kTypes[t], seed + static_cast<unsigned>(k), skill, these);
            lasted += (k ? ", " : "") + std::to_string(static_cast<int>(now)) + " s";
            if (k == 0 || now > played) {
                played = now;
                marks = these;
                best = seed + static_cast<unsigned>(k);
            }
            if (these.back().reached) break;
        }
        for (int r = 1; r < repeats; ++r) {
            std::vector<Mark> again;
            for (double s : at) again.push_back({s});
            Play(kTypes[t], best, skill, again);
            for (size_t m = 0; m < marks.size(); ++m) {
                if (!again[m].reached) continue;
                marks[m].medianMicros = std::min(marks[m].medianMicros, again[m].medianMicros);
                marks[m].meanMicros = std::min(marks[m].meanMicros, again[m].meanMicros);
            }
        }
        for (const Mark& m : marks) {
            if (!m.reached) continue;
            std::printf("%-10s %8.0f %12.1f %10.1f %8zu %9.1f %16s\n", kTypes[t].label, m.seconds,
                        m.medianMicros, m.meanMicros, m.objects, m.megabytes,
                        m.medianMicros <= kTargetMicros ? "<= 50 us: met" : "<= 50 us: MISSED");
        }
        const Mark* first = &marks.front();
        const Mark* last = nullptr;
        for (const Mark& m : marks)
            if (m.reached) last = &m;
        if (last && last != first && first->reached) {
            double growth = last->medianMicros / first->medianMicros;
            std::printf("%-10s %.0f s against %.0f s: %.2fx (target <= %.1fx: %s)\n",
                        kTypes[t].label, last->seconds, first->seconds, growth, kTargetGrowth,
                        growth <= kTargetGrowth ? "met" : "MISSED");
        }
        if (best != seed || !marks.back().reached)
            std::printf("%-10s seed %u went furthest; the races lasted %s\n", kTypes[t].label, best,
                        lasted.c_str());
    }
    engine::PrefsStore::Current().Close();
    std::filesystem::remove_all(dir);
    return 0;
}
