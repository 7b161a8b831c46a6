/*
 * Keeps the ring's order as a list of ids and, when a recycle is requested, moves the rearmost
 * element and rotates the list to match.
 */
#include "game/track/ParallaxBackground.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace game {

void ParallaxBackground::Start() {
    thuTuElement.clear();
    // Every entry must be set, since its id is read here; FixedUpdate later uses those ids as
    // indices into listElement.
    for (ElementParallax* element : listElement) thuTuElement.push_back(element->id);
}

void ParallaxBackground::FixedUpdate() {
    if (!onceTimeUpdate || thuTuElement.empty()) return;
    auto elementOf = [&](int id) -> ElementParallax* {
        return id >= 0 && id < static_cast<int>(listElement.size()) ? listElement[id] : nullptr;
    };
    ElementParallax* back = elementOf(thuTuElement.front());
    ElementParallax* front = elementOf(thuTuElement.back());
    if (back && front) {
        if (engine::Transform* frontEnd =
                front->transform().GetChild(ElementParallax::kFrontEndChild)) {
            engine::Vector3 position = back->transform().position();
            position.x = frontEnd->position().x;
            back->transform().SetPosition(position);
        }
    }
    // The moved element becomes the last: order 0, 1, 2 turns into 1, 2, 0, so element 1 is the
    // next to move.
    std::rotate(thuTuElement.begin(), thuTuElement.begin() + 1, thuTuElement.end());
    onceTimeUpdate = false;
}

}  // namespace game
