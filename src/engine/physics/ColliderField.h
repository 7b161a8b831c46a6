// A collider setting (centre, radius, size, trigger flag) that tells the physics when it is
// written. The physics then looks only at colliders that changed, instead of reading every
// collider of a long course before every step. It reads and assigns like the plain value; a
// vector is assigned whole (writing one component, `size.x = 2`, goes unnoticed).
#pragma once

#include <type_traits>

#include "engine/core/Component.h"

namespace engine {

namespace collider_field {
// Tells the physics that the owner's settings changed (Collider.cpp).
void Changed(Component& owner);
}  // namespace collider_field

template <class T, bool = std::is_class_v<T>>
class ColliderField;

// Plain values: read through the conversion.
template <class T>
class ColliderField<T, false> {
  public:
    ColliderField(Component& owner, T value) : owner_(&owner), value_(value) {}
    ColliderField(const ColliderField&) = delete;
    ColliderField& operator=(const ColliderField& other) { return *this = other.value_; }
    ColliderField& operator=(T value) {
        value_ = value;
        collider_field::Changed(*owner_);
        return *this;
    }
    operator T() const { return value_; }

  private:
    Component* owner_;
    T value_;
};

// Vectors: the value itself, so maths and component reads work as on any vector.
template <class T>
class ColliderField<T, true> : public T {
  public:
    ColliderField(Component& owner, const T& value) : T(value), owner_(&owner) {}
    ColliderField(const ColliderField&) = delete;
    ColliderField& operator=(const ColliderField& other) {
        return *this = static_cast<const T&>(other);
    }
    ColliderField& operator=(const T& value) {
        T::operator=(value);
        collider_field::Changed(*owner_);
        return *this;
    }
    const T& value() const { return *this; }

  private:
    Component* owner_;
};

}  // namespace engine
