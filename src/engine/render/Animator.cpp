/*
 * Keeps named integers in a map, where only AddInteger creates entries, so SetInteger can tell a
 * declared name from a misspelt one.
 */
#include "engine/render/Animator.h"

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"

namespace engine {

void Animator::AddInteger(const std::string& name, int initialValue) {
    integers_[name] = initialValue;
}

void Animator::SetInteger(const std::string& name, int value) {
    auto found = integers_.find(name);
    if (found != integers_.end()) {
        found->second = value;
        return;
    }
    // insert reports true only the first time a name goes in, which keeps a per-frame call from
    // flooding the log.
    if (reportedUnknown_.insert(name).second)
        EngineLog().warn("Animator on '{}': no parameter '{}'", gameObject().name(), name);
}

int Animator::GetInteger(const std::string& name) const {
    auto found = integers_.find(name);
    return found == integers_.end() ? 0 : found->second;
}

}  // namespace engine
