/*
 * Reads the clock of the current World afresh on each call and narrows its doubles to float only
 * on return; frameCount stays an integer.
 */
#include "engine/time/Time.h"

#include "engine/core/World.h"

namespace engine::Time {

namespace {
TimeState& State() {
    return World::Current().timeState();
}
}  // namespace

float deltaTime() {
    const TimeState& t = State();
    return static_cast<float>(t.inFixedStep ? TimeState::kFixedStep : t.deltaTime);
}
float unscaledDeltaTime() {
    return static_cast<float>(State().unscaledDeltaTime);
}
float fixedDeltaTime() {
    return static_cast<float>(TimeState::kFixedStep);
}
float time() {
    // Switches clocks on the same flag as deltaTime(), so the two agree inside a fixed step.
    const TimeState& t = State();
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float unscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
float timeSinceLevelLoad() {
    const TimeState& t = State();
    // Subtracts in double before narrowing, since floats near 100000 lie about 0.008 apart.
    return static_cast<float>(t.time - t.sceneLoadTime);
}
float timeScale() {
    return static_cast<float>(State().timeScale);
}
void SetTimeScale(float scale) {
    State().timeScale = scale < 0.f ? 0.0 : scale;
}
uint64_t frameCount() {
    return State().frameCount;
}

}  // namespace engine::Time
