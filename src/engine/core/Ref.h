// A reference to an object or component that reads as empty once its target is destroyed, the
// way lists of birds hold entries that may vanish when a player leaves.
#pragma once

#include <memory>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    Ref& operator=(T* target) {
        Reset(target);
        return *this;
    }

    void Reset(T* target = nullptr) {
        if (target == nullptr) {
            token_.reset();
            raw_ = nullptr;
        } else {
            token_ = static_cast<Object*>(target)->lifeToken_;
            raw_ = target;
        }
    }

    // The target, or null once it has been destroyed. An object destroyed during a frame
    // still reads until the end of that frame, when it really goes.
    T* Get() const {
        if (raw_ == nullptr || token_.expired()) return nullptr;
        return raw_;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  private:
    std::weak_ptr<Object*> token_;
    T* raw_ = nullptr;
};

}  // namespace engine
