// The class-wide slot through which a scene's one instance of a behaviour is reached (the race
// manager, the room manager, the run-long singletons). It reads like a reference that empties
// when its target goes, and it is kept per world: several worlds in one process (tests and tools
// that run many game instances side by side) each see their own instance, the one of the world
// that is current.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Component;

namespace instance_slot {
// Keys of worlds: the current one, and the one a component lives in.
const void* CurrentWorld();
const void* WorldOf(const Component& component);
}  // namespace instance_slot

template <class T>
class InstanceSlot {
  public:
    InstanceSlot& operator=(T* target) {
        const void* world =
            target ? instance_slot::WorldOf(*target) : instance_slot::CurrentWorld();
        // Worlds come and go; their entries go with their instances.
        entries_.erase(
            std::remove_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.first == world || !e.second; }),
            entries_.end());
        if (target) entries_.emplace_back(world, Ref<T>(target));
        return *this;
    }
    InstanceSlot& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

    // The current world's instance, or null.
    T* Get() const {
        const void* world = instance_slot::CurrentWorld();
        for (const Entry& e : entries_)
            if (e.first == world) return e.second.Get();
        return nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    operator Ref<T>() const { return Ref<T>(Get()); }

  private:
    using Entry = std::pair<const void*, Ref<T>>;
    std::vector<Entry> entries_;
};

}  // namespace engine
