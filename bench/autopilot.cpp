// How far the autopilot goes in each game type's Endless race, over many seeds: the least, the
// middle and the most of each type's measure ("DASHING" metres, platforms of both jumping types,
// "FLYING 1" seconds, "FLYING 2" metres of climb), and how fast the races run. Each race runs at
// full speed until the bird is out or `--minutes` of race time have passed.
//
//   bench_autopilot [--seeds N] [--first SEED] [--skill S] [--minutes M] [--type 0..4] [--each]
#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Log.h"
#include "engine/app/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "game/birds/JumpingBird.h"
#include "game/content/Content.h"
#include "game/profile/PlayerProfile.h"
#include "game/types/flying/Bird4.h"

namespace {

struct Type {
    const char* label;
    const char* scene;
    const char* measure;
};

const Type kTypes[] = {
    {"DASHING", "Gameplay1", "metres"},           {"JUMPING 1", "Gameplay2", "platforms"},
    {"JUMPING 2", "Gameplay3", "platforms"},      {"FLYING 1", "Gameplay4", "seconds"},
    {"FLYING 2", "Gameplay5", "metres of climb"},
};

// The platforms a jumping bird has come to rest on, each counted once as it goes on or up.
struct Landings {
    int count = 0;
    bool wasReady = true;
    float furthest = 0.f;
    void Watch(const game::JumpingBird& bird, bool upwards) {
        if (bird.isReadyJump && !wasReady) {
            engine::Vector3 at = bird.transform().position();
            float along = upwards ? at.y : at.x;
            if (along > furthest + 0.3f) {
                ++count;
                furthest = along;
            }
        }
        wasReady = bird.isReadyJump;
    }
};

struct Race {
    float reached = 0.f;
    long long frames = 0;
};

Race Run(const Type& type, unsigned seed, float skill, double minutes) {
    constexpr double kFrame = 1.0 / 60.0;
    engine::Random::Seed(seed);
    engine::World world;
    world.input().SetScreenSize(1920, 1080);
    world.LoadSceneNow(type.scene);
    world.Frame(kFrame);
    game::autopilot::Autopilot pilot(world, skill, seed);
    game::Bird* bird = world.FindObjectOfType<game::Bird>();
    Landings landings;
    Race race;
    long long limit = static_cast<long long>(minutes * 60.0 * 60.0);
    for (; bird && bird->IsAlive() && race.frames < limit; ++race.frames) {
        pilot.BeforeFrame(kFrame);
        world.Frame(kFrame);
        if (auto* jumper = dynamic_cast<game::JumpingBird*>(bird)) {
            landings.Watch(*jumper, std::strcmp(type.scene, "Gameplay3") == 0);
            race.reached = static_cast<float>(landings.count);
        } else if (auto* flyer = dynamic_cast<game::Bird4*>(bird);
                   flyer && flyer->gameType == game::GameType::Flying1) {
            race.reached = flyer->timeSurvival;
        } else {
            race.reached = bird->distance;
        }
    }
    return race;
}

}  // namespace

int main(int argc, char** argv) {
    int seeds = 20, only = -1, first = 1;
    bool each = false;
    float skill = 1.f;
    double minutes = 5.0;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--each") each = true;
        if (i + 1 >= argc) break;
        if (flag == "--seeds") seeds = std::atoi(argv[i + 1]);
        if (flag == "--first") first = std::atoi(argv[i + 1]);
        if (flag == "--skill") skill = static_cast<float>(std::atof(argv[i + 1]));
        if (flag == "--minutes") minutes = std::atof(argv[i + 1]);
        if (flag == "--type") only = std::atoi(argv[i + 1]);
    }
    engine::SetConsoleLogging(false);
    auto dir = std::filesystem::temp_directory_path() / "aviora-autopilot-bench";
    std::filesystem::create_directories(dir);
    engine::PrefsStore::Current().Open((dir / "profile.db").string());
    game::PlayerProfile::SetString("OfflineMode", "Endless");
    game::RegisterContent();

    std::printf("autopilot at skill %.2f, %d seeds, races up to %.1f minutes\n", skill, seeds,
                minutes);
    for (int t = 0; t < 5; ++t) {
        if (only >= 0 && t != only) continue;
        const Type& type = kTypes[t];
        std::vector<float> reached;
        long long frames = 0;
        auto start = std::chrono::steady_clock::now();
        for (int s = first; s < first + seeds; ++s) {
            Race race = Run(type, static_cast<unsigned>(s), skill, minutes);
            reached.push_back(race.reached);
            if (each) std::printf("  %s seed %d: %.1f\n", type.label, s, race.reached);
            frames += race.frames;
        }
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::sort(reached.begin(), reached.end());
        std::printf("%-10s %s: least %.1f, middle %.1f, most %.1f; %.0f frames a second\n",
                    type.label, type.measure, reached.front(), reached[reached.size() / 2],
                    reached.back(), frames / seconds);
    }
    engine::PrefsStore::Current().Close();
    std::filesystem::remove_all(dir);
    return 0;
}
