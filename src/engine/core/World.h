// The world runs the game: it owns every scene object, drives the behaviours through one frame
// in a fixed order, keeps the clock, the input, the sequences, the scene loading and the engine
// modules. One world is current at a time; the static helpers (Time, Input, Instantiate, ...)
// reach it through World::Current().
//
// One frame:
//   1. input sampled; modules' frame start (UI clicks, room client service)
//   2. fixed steps due by the accumulated scaled time, each: FixedUpdate, sequences waiting for a
//      fixed step, modules' fixed step (physics and its contact reports)
//   3. Start of behaviours that have not started (created earlier, now active)
//   4. Update
//   5. sequences waiting for a frame, for seconds or for a condition
//   6. LateUpdate; modules' late frame (audio, render model)
//   7. end of frame: due delayed destroys, destroys, modules' end of frame, scene load
//
// While a module says another screen covers the game (a full-screen advertisement), the game is
// held as a phone holds an app it hides: no game time passes, steps 2 to 5 and the late calls do
// not run, and whatever is pressed or held meanwhile never reaches the game (see InputState).
// The modules go on, so the covering screen takes its clicks, the room stays connected and the
// held picture is drawn.
//
// Each moment runs over its own list of behaviours, in creation order: the ones that have not
// started yet, and those whose class overrides Update, LateUpdate or FixedUpdate. A course piece
// that only hears of contacts costs a frame nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/sequence/SequenceRunner.h"
#include "engine/time/LocalClock.h"
#include "engine/time/Time.h"

namespace engine {

class World {
  public:
    static constexpr int kSurvivorScene = -1;

    explicit World(SceneRegistry& scenes = SceneRegistry::Global(),
                   TemplateRegistry& templates = TemplateRegistry::Global());
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the static helpers use: the most recently constructed one still alive.
    static World& Current();
    static bool HasCurrent();
    // Several worlds in one process (tests with many room clients): a frame makes its world
    // current for its duration; MakeCurrent does so for code run between frames.
    void MakeCurrent();

    // --- objects ---
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    GameObject* Instantiate(const std::string& templateName, const Vector3& position,
                            const Quaternion& rotation, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& tmpl, const Vector3& position,
                            const Quaternion& rotation, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
    // Goes at the end of the frame (or once `delay` seconds of scaled time have passed).
    void Destroy(Object* target, float delay = 0.f);
    // Goes at once; only for code that owns the object outright (builders, tools).
    void DestroyImmediate(Object* target);
    void DontDestroyOnLoad(GameObject* object);

    // Objects in creation order; inactive ones only when asked for.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (const auto& object : objects_) {
            if (object->IsDestroyRequested()) continue;
            if (!includeInactive && !object->activeInHierarchy()) continue;
            for (T* c : object->GetComponents<T>()) found.push_back(c);
        }
        return found;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& object : objects_) {
            if (object->IsDestroyRequested()) continue;
            if (!includeInactive && !object->activeInHierarchy()) continue;
            if (T* c = object->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    // The first active object with this name.
    GameObject* Find(const std::string& name) const;
    std::vector<GameObject*> RootObjects() const;
    size_t ObjectCount() const { return objects_.size(); }

    // --- frame ---
    void Frame(double unscaledDeltaTime);
    void NotifyApplicationPause(bool paused);
    void NotifyApplicationQuit();

    // --- scenes ---
    // Loads a scene now (start-up); false and a logged error when it is not in the build.
    bool LoadSceneNow(const std::string& name);
    void RequestSceneLoad(const std::string& name);
    const SceneInfo& activeScene() const { return activeScene_; }
    SceneRegistry& scenes() const { return *scenes_; }
    TemplateRegistry& templates() const { return *templates_; }

    // --- sequences ---
    SequenceId StartSequence(Behaviour& owner, Sequence sequence) {
        return sequences_.Start(owner, std::move(sequence));
    }
    void StopSequence(SequenceId id) { sequences_.Stop(id); }
    void StopSequences(const Behaviour& owner) { sequences_.StopOwnedBy(owner); }
    size_t RunningSequenceCount() const { return sequences_.RunningCount(); }
    bool IsSequenceRunning(SequenceId id) const { return sequences_.IsRunning(id); }
    // Whether this frame was held under a covering screen.
    bool covered() const { return covered_; }

    // --- services ---
    TimeState& timeState() { return time_; }
    InputState& input() { return input_; }
    LocalClock& clock() { return clock_; }

    template <class M>
    M& Module() {
        for (auto& m : modules_)
            if (auto* found = dynamic_cast<M*>(m.get())) return *found;
        auto module = std::make_unique<M>();
        M& raw = *module;
        AddModule(std::move(module));
        return raw;
    }
    template <class M>
    M* FindModule() const {
        for (auto& m : modules_)
            if (auto* found = dynamic_cast<M*>(m.get())) return found;
        return nullptr;
    }
    void AddModule(std::unique_ptr<EngineModule> module);

    // Behaviours wait to be woken until a build in progress ends.
    struct BuildScope {
        explicit BuildScope(World& w) : world(w) { ++world.buildDepth_; }
        ~BuildScope() {
            if (--world.buildDepth_ == 0) world.WakePending();
        }
        World& world;
    };

  private:
    friend class GameObject;

    std::vector<EngineModule*> ModulesNow() const;
    void OnComponentAdded(Component& component);
    void WakePending();
    void MarkForDestroy(Object* target);
    void ProcessDestroys();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void EraseDeadObjects();
    void UnloadScene();
    bool BuildScene(const SceneDefinition& scene);
    // Steps 2 to 5 and the late calls: what a covering screen holds.
    void RunGameFrame();
    void EndFrame();
    void RunFixedStep();
    // Removes the behaviour from every list it is in.
    void Unlist(Behaviour& behaviour);
    template <class Call>
    void RunMoment(Behaviour::List list, const char* moment, Call call);
    template <class F>
    void Safely(Behaviour& behaviour, const char* moment, F&& call);

    SceneRegistry* scenes_;
    TemplateRegistry* templates_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    // Behaviours in creation order. A removal leaves a hole (null) so that a moment running
    // over the list is never disturbed; holes are swept out at the end of the frame.
    struct BehaviourList {
        std::vector<Behaviour*> items;
        size_t holes = 0;
        void Add(Behaviour& behaviour, Behaviour::List list);
        void Remove(Behaviour& behaviour, Behaviour::List list);
        void Sweep(Behaviour::List list);
    };
    BehaviourList lists_[Behaviour::kListCount];
    int running_ = 0;  // moments under way; lists are swept only when none is
    std::vector<Ref<Behaviour>> pendingAwake_;
    std::vector<Object*> destroyQueue_;
    struct DelayedDestroy {
        Ref<Object> target;
        double dueTime;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    SequenceRunner sequences_;
    std::vector<std::unique_ptr<EngineModule>> modules_;

    int buildDepth_ = 0;
    bool covered_ = false;
    bool deadObjects_ = false;
    SceneInfo activeScene_;
    std::optional<std::string> pendingLoad_;
    TimeState time_;
    InputState input_;
    LocalClock clock_;
};

// Shorthands for behaviours, acting on the current world.
inline GameObject* Instantiate(const std::string& templateName, const Vector3& position,
                               const Quaternion& rotation, Transform* parent = nullptr) {
    return World::Current().Instantiate(templateName, position, rotation, parent);
}
inline void Destroy(Object* target, float delay = 0.f) {
    World::Current().Destroy(target, delay);
}
inline void DontDestroyOnLoad(GameObject* object) {
    World::Current().DontDestroyOnLoad(object);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}

// Readable class name of a component ("Bird1"), for logs and the headless state.
std::string ClassName(const Component& component);

}  // namespace engine
