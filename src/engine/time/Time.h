// The frame and fixed-step clock. Game timers use the scaled values, so a time scale of 0 freezes
// them (and stops fixed steps); unscaled values keep running for things like advertisements.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
    static constexpr double kFixedStep = 0.02;
    // Longest scaled frame the simulation accepts; a stall does not turn into a burst of steps.
    static constexpr double kMaximumDelta = 1.0 / 3.0;

    double timeScale = 1.0;
    double deltaTime = 0.0;          // scaled length of this frame
    double unscaledDeltaTime = 0.0;  // real length of this frame
    double time = 0.0;               // scaled time since the run started
    double unscaledTime = 0.0;
    double fixedTime = 0.0;      // scaled time of the last fixed step
    double sceneLoadTime = 0.0;  // `time` when the active scene was loaded
    double fixedAccumulator = 0.0;
    uint64_t frameCount = 0;
    uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

// What behaviours read. Inside FixedUpdate, deltaTime is the fixed step, as physics code expects.
namespace Time {
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float time();
float unscaledTime();
float timeSinceLevelLoad();
float timeScale();
void SetTimeScale(float scale);  // negative values are treated as 0
uint64_t frameCount();
}  // namespace Time

}  // namespace engine
