#include "game/online/ShowFPS.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/time/Time.h"
#include "game/race/RaceActions.h"

namespace game {

void ShowFPS::Update() {
    deltaTime += (engine::Time::deltaTime() - deltaTime) * 0.1f;
    // Printed from the float, so a frame time of 0 (a paused first frame) reads "inf", not garbage.
    SetText(fpsText, fmt::format("FPS: {:.0f}", std::ceil(1.f / deltaTime)));
}

}  // namespace game
