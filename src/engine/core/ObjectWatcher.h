// An engine service that keeps its own copy of some objects' state (the physics keeps its
// colliders' places and shapes) hears through this when one of them may have changed: moved,
// shown or hidden, a component enabled or disabled, a destroy requested. So it looks only at
// what changed each step, not at every object it knows.
#pragma once

namespace engine {

class GameObject;

class ObjectWatcher {
  public:
    virtual void ObjectChanged(GameObject& object) = 0;

  protected:
    ~ObjectWatcher() = default;
};

}  // namespace engine
