/*
 * Destroys from the front of a queue and stops at the first piece not yet behind the line, which
 * is why pieces must be added in course order.
 */
#include "game/track/CourseTrail.h"

#include <algorithm>

#include "engine/core/World.h"

namespace game {

void CourseTrail::Add(engine::GameObject* piece) {
    if (piece) pieces_.emplace_back(piece);
}

float CourseTrail::Follow(engine::World& world, float reached, float keep) {
    // With keep 20, reaching 50 puts the line at 30; falling back to 40 leaves it there.
    line_ = std::max(line_, reached - keep);
    while (!pieces_.empty()) {
        engine::GameObject* piece = pieces_.front().Get();
        if (piece && piece->transform().position()[axis_] >= line_) break;
        // An entry whose object is already gone is just dropped, so it cannot hold up the pieces
        // after it.
        if (piece) world.Destroy(piece);
        pieces_.pop_front();
    }
    return line_;
}

}  // namespace game
