// The autopilot at full skill plays every game type's Endless race far: "DASHING" past 300 m,
// both jumping types past 30 platforms, "FLYING 1" past two minutes, "FLYING 2" past 100 m of
// climb. The same figures show that every course can be played. Each race runs at full speed and
// stops as soon as its figure is reached.
#include <gtest/gtest.h>

#include <functional>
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
    float reach;       // the figure to pass
    double seconds;    // of race time it may take
};

const Figure kFigures[] = {
    {"Gameplay1", "metres", 300.f, 140.0},
    {"Gameplay2", "platforms", 30.f, 160.0},
    {"Gameplay3", "ledges", 30.f, 160.0},
    {"Gameplay4", "seconds", 120.f, 125.0},
    {"Gameplay5", "metres of climb", 100.f, 90.0},
};
const unsigned kSeeds[] = {3, 17, 2026};

class AutopilotFigure : public testing_support::TypesFixture,
                        public testing::WithParamInterface<std::tuple<int, unsigned>> {};

// The platforms a jumping bird has come to rest on, each counted once, as it climbs or goes on.
class Landings {
  public:
    void Watch(const JumpingBird& bird, bool upwards) {
        bool ready = bird.isReadyJump;
        if (ready && !wasReady) {
            float along = upwards ? bird.transform().position().y : bird.transform().position().x;
            if (along > furthest + 0.3f) {
                ++count;
                furthest = along;
            }
        }
        wasReady = ready;
    }
    int count = 0;

  private:
    bool wasReady = true;
    float furthest = 0.f;
};

}  // namespace

TEST_P(AutopilotFigure, AtFullSkillGoesFar) {
    const Figure& figure = kFigures[std::get<0>(GetParam())];
    unsigned seed = std::get<1>(GetParam());
    engine::Random::Seed(seed);
    StartScene(figure.scene);
    autopilot::Autopilot pilot(*world, 1.f, seed);
    auto* bird = Find<Bird>();
    ASSERT_NE(bird, nullptr);
    Landings landings;
    auto measure = [&]() -> float {
        if (auto* jumper = dynamic_cast<JumpingBird*>(bird)) {
            landings.Watch(*jumper, std::string(figure.scene) == "Gameplay3");
            return static_cast<float>(landings.count);
        }
        if (auto* flyer = dynamic_cast<Bird4*>(bird); flyer && flyer->gameType == GameType::Flying1)
            return flyer->timeSurvival;
        return bird->distance;
    };
    float reached = 0.f;
    int frames = static_cast<int>(figure.seconds * 60.0);
    for (int i = 0; i < frames && bird->IsAlive(); ++i) {
        pilot.BeforeFrame(kFrame);
        Frames(1);
        reached = measure();
        if (reached > figure.reach) break;
    }
    EXPECT_GT(reached, figure.reach) << figure.what << " in " << figure.scene << ", seed " << seed
                                     << (bird->IsAlive() ? " (still going)" : " (out)");
    std::printf("%s seed %u: %.1f %s%s\n", figure.scene, seed, reached, figure.what,
                bird->IsAlive() ? "" : " (out)");
}

INSTANTIATE_TEST_SUITE_P(EveryGameType, AutopilotFigure,
                         testing::Combine(testing::Range(0, 5), testing::ValuesIn(kSeeds)),
                         [](const testing::TestParamInfo<std::tuple<int, unsigned>>& info) {
                             return std::string(kFigures[std::get<0>(info.param)].scene) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });
