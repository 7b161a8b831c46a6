/*
 * Derives the state on demand, with Disabled outranking a held press.
 */
#include "engine/ui/Selectable.h"

namespace engine {

Selectable::State Selectable::state() const {
    if (!interactable_) return State::Disabled;
    return pressed_ ? State::Pressed : State::Normal;
}

}  // namespace engine
