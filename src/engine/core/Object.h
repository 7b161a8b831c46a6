// Base of everything the engine owns on behalf of a scene (objects and components). Each carries
// a life token; references hold a weak copy of it, so a reference to a destroyed target reads as
// empty instead of dangling.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return instanceId_; }
    // False once the object has been destroyed (or scheduled for destruction this frame).
    bool IsAlive() const { return alive_ && !destroyRequested_; }
    bool IsDestroyRequested() const { return destroyRequested_; }

  protected:
    friend class World;
    template <class T>
    friend class Ref;
    // Called by the world when the object really goes: references read empty from here on.
    void Kill();

    std::shared_ptr<Object*> lifeToken_;
    uint64_t instanceId_;
    bool alive_ = true;
    bool destroyRequested_ = false;
};

}  // namespace engine
