// Components hang off a GameObject; Behaviour is the kind the engine drives through its moments.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
  public:
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;

  private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
};

// The moments the engine calls, in frame order (see World). Every one is optional.
class Behaviour : public Component {
  public:
    // The per-frame moments a class overrides; the world keeps a list for each, so a frame runs
    // only the behaviours that do something in it (a long course leaves thousands that do not).
    // Told apart when the component is added, so an override has to be public.
    enum Moment : unsigned {
        kUpdate = 1u << 0,
        kLateUpdate = 1u << 1,
        kFixedUpdate = 1u << 2,
    };
    template <class T>
    static constexpr unsigned MomentsOf() {
        unsigned moments = 0;
        if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) moments |= kUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
            moments |= kLateUpdate;
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
            moments |= kFixedUpdate;
        return moments;
    }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}        // the scene object was created (fields set by the scene are in)
    virtual void Start() {}        // first frame, before the first Update
    virtual void Update() {}       // every frame
    virtual void LateUpdate() {}   // every frame, after all Updates and waiting sequences
    virtual void FixedUpdate() {}  // every fixed step
    virtual void OnCollisionEnter(const Collision& collision) {}  // new solid contact
    virtual void OnTriggerEnter(Collider& other) {}               // new trigger overlap
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

    // Timed sequences running on this behaviour's object (see Sequence.h).
    SequenceId StartSequence(Sequence sequence);
    void StopSequence(SequenceId id);
    void StopAllSequences();

    bool HasAwoken() const { return awoken_; }
    bool HasStarted() const { return started_; }

  private:
    friend class World;
    friend class GameObject;
    // Where the behaviour sits in each of the world's lists (see World::BehaviourList).
    enum List { kAll, kUnstarted, kUpdates, kLateUpdates, kFixedUpdates, kListCount };
    static constexpr uint32_t kNotListed = UINT32_MAX;

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    unsigned moments_ = kUpdate | kLateUpdate | kFixedUpdate;
    uint32_t listed_[kListCount] = {kNotListed, kNotListed, kNotListed, kNotListed, kNotListed};
};

}  // namespace engine
