// The JSON object the headless runner prints with --state.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace frontend {

struct RunClock {
    unsigned long long frame = 0;
    double time = 0.0;    // seconds of run time (frames / fps)
    bool online = false;  // the run talked to a room server: the state shows the room
};

nlohmann::json DescribeState(engine::World& world, const RunClock& clock);

}  // namespace frontend
