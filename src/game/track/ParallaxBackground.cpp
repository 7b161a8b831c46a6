#include "game/track/ParallaxBackground.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/race/CameraFollow.h"
#include "game/race/RaceManager.h"

namespace game {

void ParallaxBackground::Start() {
    thuTuElement.clear();
    // Every entry must be set, since its id is read here; FixedUpdate later uses those ids as
    // indices into listElement.
    for (ElementParallax* element : listElement) thuTuElement.push_back(element->id);
}

bool ParallaxBackground::FollowedBeyondRing() const {
    RaceManager* race = RaceManager::Instance.Get();
    CameraFollow* camera = race && race->IsOnline() ? race->cameraFollow.Get() : nullptr;
    engine::Transform* followed = camera ? camera->target.Get() : nullptr;
    ElementParallax* front = ElementOf(thuTuElement.back());
    engine::Transform* frontEnd =
        front ? front->transform().GetChild(ElementParallax::kFrontEndChild) : nullptr;
    if (!followed || !frontEnd) return false;
    float middle = (front->transform().position().x + frontEnd->position().x) / 2.f;
    return followed->position().x > middle;
}

ElementParallax* ParallaxBackground::ElementOf(int id) const {
    return id >= 0 && id < static_cast<int>(listElement.size()) ? listElement[id] : nullptr;
}

void ParallaxBackground::FixedUpdate() {
    if (thuTuElement.empty()) return;
    // Online the camera may be handed to a bird far ahead (a player out of the race watches
    // another), past every marker of the ring: the ring catches up with it, an element a step.
    if (FollowedBeyondRing()) onceTimeUpdate = true;
    if (!onceTimeUpdate) return;
    auto elementOf = [&](int id) { return ElementOf(id); };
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
    std::rotate(thuTuElement.begin(), thuTuElement.begin() + 1, thuTuElement.end());
    onceTimeUpdate = false;
}

}  // namespace game
