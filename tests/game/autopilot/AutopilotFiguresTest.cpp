// The autopilot at full skill plays every game type's Endless race far: "DASHING" past 300 m,
// both jumping types past 30 platforms, "FLYING 1" past two minutes, "FLYING 2" past 100 m of
// climb, on each of a few seeds ("DASHING" and "JUMPING 2" on most of them). The same figures show
// that every course can be played. Each race runs at full speed and stops as soon as its figure
// is reached; bench_autopilot runs many more seeds.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Random.h"
#include "game/autopilot/Autopilot.h"
#include "game/birds/JumpingBird.h"
#include "game/types/TypesFixture.h"
#include "game/types/flying/Bird4.h"

using namespace game;

namespace {

struct Figure {
    const char* scene;
    const char* what;
    float reach;     // the figure to pass
    double seconds;  // of race time it may take
    int mostMisses;  // seeds that may fall short
};

const Figure kFigures[] = {
    {"Gameplay1", "metres", 300.f, 110.0, 1},         {"Gameplay2", "platforms", 30.f, 150.0, 0},
    {"Gameplay3", "platforms", 30.f, 150.0, 1},       {"Gameplay4", "seconds", 120.f, 121.0, 0},
    {"Gameplay5", "metres of climb", 100.f, 90.0, 0},
};
const unsigned kSeeds[] = {3, 17, 2026};

// The platforms a jumping bird has come to rest on, each counted once as it goes on or up.
class Landings {
  public:
    void Watch(const JumpingBird& bird, bool upwards) {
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
    int count = 0;

  private:
    bool wasReady = true;
    float furthest = 0.f;
};

class AutopilotFigure : public testing_support::TypesFixture,
                        public testing::WithParamInterface<int> {
  protected:
    // How far one race goes, until the figure is passed, the bird is out or the time is up.
    float Race(const Figure& figure, unsigned seed) {
        engine::Random::Seed(seed);
        StartScene(figure.scene);
        autopilot::Autopilot pilot(*world, 1.f, seed);
        auto* bird = Find<Bird>();
        if (!bird) return 0.f;
        bool climbing = std::string(figure.scene) == "Gameplay3";
        Landings landings;
        float reached = 0.f;
        int frames = static_cast<int>(figure.seconds * 60.0);
        for (int i = 0; i < frames && bird->IsAlive() && reached <= figure.reach; ++i) {
            pilot.BeforeFrame(kFrame);
            Frames(1);
            if (auto* jumper = dynamic_cast<JumpingBird*>(bird)) {
                landings.Watch(*jumper, climbing);
                reached = static_cast<float>(landings.count);
            } else if (auto* flyer = dynamic_cast<Bird4*>(bird);
                       flyer && flyer->gameType == GameType::Flying1) {
                reached = flyer->timeSurvival;
            } else {
                reached = bird->distance;
            }
        }
        return reached;
    }
};

}  // namespace

TEST_P(AutopilotFigure, AtFullSkillGoesFar) {
    const Figure& figure = kFigures[GetParam()];
    int misses = 0;
    std::string seen;
    for (unsigned seed : kSeeds) {
        float reached = Race(figure, seed);
        if (reached <= figure.reach) ++misses;
        seen += " seed " + std::to_string(seed) + ": " + std::to_string(reached) + ";";
        world.reset();
    }
    EXPECT_LE(misses, figure.mostMisses)
        << figure.scene << " needs more than " << figure.reach << " " << figure.what << ":" << seen;
}

INSTANTIATE_TEST_SUITE_P(EveryGameType, AutopilotFigure, testing::Range(0, 5),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(kFigures[info.param].scene);
                         });
