#include "engine/core/World.h"

#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "engine/app/Log.h"

namespace engine {

namespace {
// Does not own the world; null when none is alive.
World* currentWorld = nullptr;
// Every live world, oldest first: when the current one goes, the newest remaining takes over,
// whatever order the worlds end in.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}
// Frame times are sums of binary fractions like 1/60; a tiny tolerance keeps "0.02 s per step"
// and a delayed destroy landing on the frame they should.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

// ---------------------------------------------------------------------------------------------

World::World(SceneRegistry& scenes, TemplateRegistry& templates)
    : scenes_(&scenes), templates_(&templates) {
    LiveWorlds().push_back(this);
    currentWorld = this;
}

World::~World() {
    // Behaviours see their destruction like at a scene change; the modules go last.
    for (auto& object : objects_)
        if (!object->IsDestroyRequested()) MarkForDestroy(object.get());
    // Runs while the modules and sequences still exist, because OnDestroy and the module callbacks
    // may need them.
    ProcessDestroys();
    sequences_.Clear();
    objects_.clear();
    modules_.clear();
    auto& live = LiveWorlds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (currentWorld == this) currentWorld = live.empty() ? nullptr : live.back();
}

World& World::Current() {
    assert(currentWorld && "no world is running");
    return *currentWorld;
}

bool World::HasCurrent() {
    return currentWorld != nullptr;
}

void World::MakeCurrent() {
    currentWorld = this;
}

// --- objects ---------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    objects_.push_back(std::move(object));
    if (parent) {
        // False keeps the new transform's local values, so the object starts at its parent's
        // origin instead of the world's.
        raw->transform().SetParent(parent, false);
        // A child belongs to its parent's scene, so one made under a surviving object counts as a
        // survivor as well.
        raw->sceneHandle_ = parent->gameObject().sceneHandle_;
    } else {
        raw->sceneHandle_ = activeScene_.buildIndex;
    }
    return raw;
}

GameObject* World::Instantiate(const std::string& templateName, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
    const Template* tmpl = templates_->Find(templateName);
    if (!tmpl) {
        EngineLog().error("Instantiate: no template named '{}'", templateName);
        return nullptr;
    }
    return Instantiate(*tmpl, position, rotation, parent);
}

GameObject* World::Instantiate(const Template& tmpl, Transform* parent) {
    return Instantiate(tmpl, tmpl.rootPosition, tmpl.rootRotation, parent);
}

GameObject* World::Instantiate(const Template& tmpl, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
    // Holds back Awake until the root is placed and its components and children are built. The
    // scope closes as this function returns, so awake calls for active objects have run before the
    // caller gets the root, unless an outer build is still open.
    BuildScope scope(*this);
    GameObject* root = CreateObject(tmpl.name, parent);
    root->SetTag(tmpl.rootTag);
    root->transform().SetLocalScale(tmpl.rootScale);
    // Position and rotation are world values even under a parent, whereas the scale above is
    // local.
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    if (tmpl.build) tmpl.build(*root);
    return root;
}

void World::Destroy(Object* target, float delay) {
    if (!target || !target->IsAlive()) return;
    if (delay > 0.f) {
        // Due in scaled time: asked for at 10 s with a delay of 2, it is due at 12 s, and the wait
        // stands still while the game is covered. The Ref lets EndFrame drop the entry if the
        // target goes earlier.
        delayedDestroys_.push_back({Ref<Object>(target), time_.time + delay});
        return;
    }
    MarkForDestroy(target);
}

void World::DestroyImmediate(Object* target) {
    if (!target || !target->IsAlive()) return;
    MarkForDestroy(target);
    // Empties the whole queue, so whatever was already marked for the end of the frame goes now as
    // well.
    ProcessDestroys();
}

// Only flags and queues, so the target stays readable until ProcessDestroys. The flag also makes a
// second request for the same target do nothing.
void World::MarkForDestroy(Object* target) {
    if (target->destroyRequested_) return;
    if (auto* component = dynamic_cast<Component*>(target)) {
        // The transform goes only with its object.
        if (dynamic_cast<Transform*>(component)) return;
        component->destroyRequested_ = true;
        destroyQueue_.push_back(component);
        component->gameObject_->NotifyWatcher();
        return;
    }
    auto* object = static_cast<GameObject*>(target);
    object->destroyRequested_ = true;
    // The components are flagged but not queued, because DestroyNow takes them along with their
    // object.
    for (auto& c : object->components_) c->destroyRequested_ = true;
    object->NotifyWatcher();
    // Children enter the queue before their parent, each with its own subtree already ahead of it.
    for (Transform* child : object->transform().children()) MarkForDestroy(&child->gameObject());
    destroyQueue_.push_back(object);
}

void World::ProcessDestroys() {
    // OnDestroy may destroy more; keep going until the queue stays empty.
    while (!destroyQueue_.empty()) {
        std::vector<Object*> batch;
        // Swapping gives OnDestroy an empty queue to add to; pushing into the vector being looped
        // over could move its storage.
        batch.swap(destroyQueue_);
        for (Object* target : batch) {
            // An entry may be dead already, as DestroyNow takes live children along with their
            // parent.
            if (!target->alive_) continue;
            if (auto* component = dynamic_cast<Component*>(target)) {
                if (component->gameObject_->alive_) DestroyComponentNow(*component);
            } else {
                DestroyNow(*static_cast<GameObject*>(target));
            }
        }
    }
    if (deadObjects_) EraseDeadObjects();
}

void World::DestroyComponentNow(Component& component) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
        // OnDestroy pairs with Awake: a behaviour that was never woken, such as one on an object
        // that stayed inactive, does not hear it.
        if (behaviour->awoken_) Safely(*behaviour, "OnDestroy", [&] { behaviour->OnDestroy(); });
        StopSequences(*behaviour);
        Unlist(*behaviour);
    }
    // Modules hear while the component is still in its object's list, so they can let go of what
    // they keep for it.
    for (EngineModule* m : ModulesNow()) m->OnComponentDestroyed(component);
    component.Kill();
    auto& list = component.gameObject_->components_;
    // Drops the list's owning pointer, so the component must not be used after this.
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &component; }),
        list.end());
}

void World::DestroyNow(GameObject& object) {
    // Children first, so a parent's OnDestroy can still see nothing dangling below it.
    std::vector<Transform*> children = object.transform().children();
    for (Transform* child : children)
        if (child->gameObject().alive_) DestroyNow(child->gameObject());
    // All behaviours hear OnDestroy before any component is killed, so one can still reach its
    // siblings from there.
    for (auto& c : object.components_) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(c.get())) {
            if (behaviour->awoken_)
                Safely(*behaviour, "OnDestroy", [&] { behaviour->OnDestroy(); });
            StopSequences(*behaviour);
            Unlist(*behaviour);
        }
    }
    // One snapshot for the whole object: a destroyed piece of course has dozens of components.
    const std::vector<EngineModule*> modules = ModulesNow();
    for (auto& c : object.components_)
        for (EngineModule* m : modules) m->OnComponentDestroyed(*c);
    for (EngineModule* m : modules) m->OnObjectDestroyed(object);
    // Takes the pointer out of a surviving parent's children before this transform dies.
    object.transform().DetachFromParent();
    for (auto& c : object.components_) c->Kill();
    object.Kill();
    // The object is dead but keeps its place in objects_ until EraseDeadObjects, so loops over
    // that list are not disturbed here.
    deadObjects_ = true;
}

void World::EraseDeadObjects() {
    objects_.erase(
        std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return !o->alive_; }),
        objects_.end());
    deadObjects_ = false;
}

void World::BehaviourList::Add(Behaviour& behaviour, Behaviour::List list) {
    // The behaviour remembers its index in each list, which lets Remove find the entry without a
    // search.
    behaviour.listed_[list] = static_cast<uint32_t>(items.size());
    items.push_back(&behaviour);
}

void World::BehaviourList::Remove(Behaviour& behaviour, Behaviour::List list) {
    uint32_t& slot = behaviour.listed_[list];
    if (slot == Behaviour::kNotListed) return;
    // Leaves a hole instead of erasing: shifting the rest would make a running loop skip an entry
    // and would falsify the remembered indices.
    items[slot] = nullptr;
    slot = Behaviour::kNotListed;
    ++holes;
}

// Closes the holes in place, keeping creation order and renewing the remembered indices. From A,
// null, B, null, C it leaves A, B, C, with B's index going from 2 to 1 and C's from 4 to 2. No
// loop may be running over the list meanwhile.
void World::BehaviourList::Sweep(Behaviour::List list) {
    if (holes == 0) return;
    size_t kept = 0;
    for (Behaviour* b : items) {
        if (!b) continue;
        b->listed_[list] = static_cast<uint32_t>(kept);
        items[kept++] = b;
    }
    items.resize(kept);
    holes = 0;
}

void World::Unlist(Behaviour& behaviour) {
    for (int list = 0; list < Behaviour::kListCount; ++list)
        lists_[list].Remove(behaviour, static_cast<Behaviour::List>(list));
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    Transform* root = object->transform().root();
    if (root != &object->transform())
        EngineLog().warn(
            "DontDestroyOnLoad on '{}', which is not a root: its root survives instead",
            object->name());
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        // Marks the whole tree, not just the root, so objects created later under any of its
        // members inherit the survivor handle.
        t->gameObject().sceneHandle_ = kSurvivorScene;
        for (Transform* child : t->children()) stack.push_back(child);
    }
}

GameObject* World::Find(const std::string& name) const {
    for (const auto& object : objects_)
        if (!object->IsDestroyRequested() && object->name() == name && object->activeInHierarchy())
            return object.get();
    return nullptr;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : objects_)
        if (!object->IsDestroyRequested() && !object->transform().parent())
            roots.push_back(object.get());
    return roots;
}

void World::OnComponentAdded(Component& component) {
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    if (!behaviour) return;
    // Every behaviour goes into the full and the unstarted list; the others take only those whose
    // moments_ has the matching bit.
    lists_[Behaviour::kAll].Add(*behaviour, Behaviour::kAll);
    lists_[Behaviour::kUnstarted].Add(*behaviour, Behaviour::kUnstarted);
    if (behaviour->moments_ & Behaviour::kUpdate)
        lists_[Behaviour::kUpdates].Add(*behaviour, Behaviour::kUpdates);
    if (behaviour->moments_ & Behaviour::kLateUpdate)
        lists_[Behaviour::kLateUpdates].Add(*behaviour, Behaviour::kLateUpdates);
    if (behaviour->moments_ & Behaviour::kFixedUpdate)
        lists_[Behaviour::kFixedUpdates].Add(*behaviour, Behaviour::kFixedUpdates);
    // Held as a Ref, so a behaviour destroyed before it wakes reads as null and is skipped.
    pendingAwake_.emplace_back(behaviour);
    // Outside a build, an active object's behaviour gets its Awake before this call returns.
    if (buildDepth_ == 0) WakePending();
}

void World::WakePending() {
    if (buildDepth_ > 0 || pendingAwake_.empty()) return;
    // Awake may create or activate objects, which lands here again; work on a snapshot.
    std::vector<Ref<Behaviour>> pending;
    // Leaves pendingAwake_ empty, so behaviours added from inside an Awake are queued and woken by
    // their own nested call.
    pending.swap(pendingAwake_);
    std::vector<Ref<Behaviour>> stillInactive;
    for (auto& ref : pending) {
        Behaviour* b = ref.Get();
        if (!b || b->awoken_ || b->IsDestroyRequested()) continue;
        if (!b->gameObject().activeInHierarchy()) {
            // Not woken yet; it stays pending and is tried again at the next WakePending.
            stillInactive.push_back(ref);
            continue;
        }
        // Set before the call, so a behaviour whose Awake throws still counts as awoken and is not
        // woken again.
        b->awoken_ = true;
        Safely(*b, "Awake", [&] { b->Awake(); });
    }
    // Goes in front, as these were waiting before anything queued during the calls above.
    pendingAwake_.insert(pendingAwake_.begin(), stillInactive.begin(), stillInactive.end());
}

template <class F>
void World::Safely(Behaviour& behaviour, const char* moment, F&& call) {
    // One faulty behaviour must not take the frame down; the log says which one failed.
    try {
        call();
    } catch (const std::exception& e) {
        EngineLog().error("{}.{} on '{}' threw: {}", ClassName(behaviour), moment,
                          behaviour.gameObject().name(), e.what());
    }
}

// --- frame -----------------------------------------------------------------------------------

void World::Frame(double unscaledDeltaTime) {
    World* outer = currentWorld;
    currentWorld = this;
    struct Restore {
        World* outer;
        ~Restore() {
            // The outer world may have ended during the frame (a test tearing down its peers).
            auto& live = LiveWorlds();
            if (std::find(live.begin(), live.end(), outer) != live.end()) currentWorld = outer;
        }
    } restore{outer};
    if (unscaledDeltaTime < 0.0) unscaledDeltaTime = 0.0;
    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaledDeltaTime;
    time_.unscaledTime += unscaledDeltaTime;
    clock_.Advance(unscaledDeltaTime);

    input_.Sample();
    for (EngineModule* m : ModulesNow()) m->OnFrameStart();
    // Decided after the modules' frame start: a covering screen closed by this frame's click
    // gives the frame back to the game.
    const std::vector<EngineModule*> modules = ModulesNow();
    covered_ = std::any_of(modules.begin(), modules.end(),
                           [](const EngineModule* m) { return m->CoversGame(); });
    input_.ShareWithGame(covered_ ||
                         std::any_of(modules.begin(), modules.end(),
                                     [](const EngineModule* m) { return m->TakesInput(); }));
    time_.deltaTime =
        covered_ ? 0.0 : std::min(unscaledDeltaTime, TimeState::kMaximumDelta) * time_.timeScale;
    time_.time += time_.deltaTime;
    if (!covered_) RunGameFrame();
    for (EngineModule* m : ModulesNow()) m->OnLateFrame();
    EndFrame();
}

void World::RunGameFrame() {
    time_.fixedAccumulator += time_.deltaTime;
    // Time left over waits for later frames. With a step of 0.02 s, a 0.05 s frame runs two steps
    // and keeps 0.01 s; after another 0.01 s the third is due.
    while (time_.fixedAccumulator + kTimeEpsilon >= TimeState::kFixedStep) {
        time_.fixedAccumulator -= TimeState::kFixedStep;
        RunFixedStep();
    }
    // The tolerance can start a step a hair early and leave a tiny negative rest, which is dropped
    // here.
    if (time_.fixedAccumulator < 0.0) time_.fixedAccumulator = 0.0;

    {
        // Only behaviours that existed when the phase began: anything created during a frame
        // starts on the next one.
        BehaviourList& unstarted = lists_[Behaviour::kUnstarted];
        // While this is above zero, EndFrame does not sweep, so indices hold even if a frame is
        // run from inside a behaviour's call.
        ++running_;
        size_t count = unstarted.items.size();
        for (size_t i = 0; i < count; ++i) {
            Behaviour* b = unstarted.items[i];
            // Whatever is skipped here stays in the list, so a disabled behaviour gets its Start
            // on a later frame, once it is enabled.
            if (!b || !b->awoken_ || b->IsDestroyRequested() || !b->isActiveAndEnabled()) continue;
            // Flagged and unlisted before the call, so Start runs at most once even if it throws.
            b->started_ = true;
            unstarted.Remove(*b, Behaviour::kUnstarted);
            Safely(*b, "Start", [&] { b->Start(); });
        }
        --running_;
    }
    RunMoment(Behaviour::kUpdates, "Update", [](Behaviour& b) { b.Update(); });
    sequences_.Resume(time_, false);
    RunMoment(Behaviour::kLateUpdates, "LateUpdate", [](Behaviour& b) { b.LateUpdate(); });
}

void World::EndFrame() {
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        Object* target = it->target.Get();
        if (!target) {
            it = delayedDestroys_.erase(it);
        } else if (time_.time + kTimeEpsilon >= it->dueTime) {
            // Only queued here; the ProcessDestroys below takes it out in this same frame.
            MarkForDestroy(target);
            it = delayedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    ProcessDestroys();
    if (running_ == 0)
        for (int list = 0; list < Behaviour::kListCount; ++list)
            lists_[list].Sweep(static_cast<Behaviour::List>(list));
    for (EngineModule* m : ModulesNow()) m->OnEndOfFrame();
    if (pendingLoad_) {
        // The request is cleared before loading, so a new one made while the scene is built, say
        // from an Awake, survives and is served at the end of the next frame.
        std::string name = std::move(*pendingLoad_);
        pendingLoad_.reset();
        LoadSceneNow(name);
    }
}

void World::RunFixedStep() {
    time_.inFixedStep = true;
    time_.fixedTime += TimeState::kFixedStep;
    ++time_.fixedStepCount;
    // Behaviours come first, then sequences, then modules, so the modules' step works with what
    // game code set in this same step.
    RunMoment(Behaviour::kFixedUpdates, "FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
    sequences_.Resume(time_, true);
    for (EngineModule* m : ModulesNow()) m->OnFixedStep(static_cast<float>(TimeState::kFixedStep));
    time_.inFixedStep = false;
}

template <class Call>
void World::RunMoment(Behaviour::List list, const char* moment, Call call) {
    // Only behaviours that existed when the moment began; the list may grow meanwhile.
    ++running_;
    const std::vector<Behaviour*>& items = lists_[list].items;
    size_t count = items.size();
    // The reference follows the vector if its storage moves, and indexing stays valid where an
    // iterator would not. Entries removed by an earlier call read as null.
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = items[i];
        if (!b || !b->started_ || b->IsDestroyRequested() || !b->isActiveAndEnabled()) continue;
        Safely(*b, moment, [&] { call(*b); });
    }
    --running_;
}

void World::NotifyApplicationPause(bool paused) {
    for (Behaviour* b : std::vector<Behaviour*>(lists_[Behaviour::kAll].items))
        if (b && b->awoken_ && !b->IsDestroyRequested())
            Safely(*b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
}

void World::NotifyApplicationQuit() {
    EngineLog().info("Application quit");
    for (Behaviour* b : std::vector<Behaviour*>(lists_[Behaviour::kAll].items))
        if (b && b->awoken_ && !b->IsDestroyRequested())
            Safely(*b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
}

std::vector<EngineModule*> World::ModulesNow() const {
    // A module may be created during another module's moment (the first sound played from a
    // click); working on a copy keeps the loop valid while the list grows and re-sorts.
    std::vector<EngineModule*> modules;
    modules.reserve(modules_.size());
    for (const auto& m : modules_) modules.push_back(m.get());
    return modules;
}

void World::AddModule(std::unique_ptr<EngineModule> module) {
    module->world_ = this;
    modules_.push_back(std::move(module));
    // Lower priorities run first, and the stable sort keeps equal ones in the order they were
    // added. Only the owning pointers move, so references handed out by Module stay valid.
    std::stable_sort(modules_.begin(), modules_.end(),
                     [](auto& a, auto& b) { return a->Priority() < b->Priority(); });
}

// --- scenes ----------------------------------------------------------------------------------

void World::RequestSceneLoad(const std::string& name) {
    // Checked at the request, so an unknown name is logged at once and leaves an earlier pending
    // load in place.
    if (!scenes_->Find(name)) {
        std::string known;
        for (const auto& s : scenes_->All()) known += (known.empty() ? "" : ", ") + s.name;
        EngineLog().error("Scene '{}' couldn't be loaded: it is not in the build (scenes: {})",
                          name, known.empty() ? "none" : known);
        return;
    }
    // A later request in the same frame replaces this one.
    pendingLoad_ = name;
}

bool World::LoadSceneNow(const std::string& name) {
    const SceneDefinition* scene = scenes_->Find(name);
    if (!scene) {
        RequestSceneLoad(name);  // logs the reason
        return false;
    }
    // Comes after the lookup, so an unknown name leaves the present scene standing.
    UnloadScene();
    return BuildScene(*scene);
}

void World::UnloadScene() {
    // Marking the roots is enough, as MarkForDestroy goes down to their children.
    for (auto& object : objects_)
        if (object->sceneHandle_ != kSurvivorScene && !object->transform().parent())
            MarkForDestroy(object.get());
    ProcessDestroys();
    delayedDestroys_.clear();
}

bool World::BuildScene(const SceneDefinition& scene) {
    // Must be set before the build, because CreateObject stamps new roots with this build index.
    activeScene_ = {scene.name, scene.buildIndex};
    time_.sceneLoadTime = time_.time;
    EngineLog().info("Scene '{}' (build index {}) loaded", scene.name, scene.buildIndex);
    {
        // Closing this block wakes the new behaviours, so their Awake comes before the modules
        // hear OnSceneLoaded.
        BuildScope scope(*this);
        if (scene.build) scene.build(*this);
    }
    for (EngineModule* m : ModulesNow()) m->OnSceneLoaded();
    return true;
}

std::string ClassName(const Component& component) {
    const char* mangled = typeid(component).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Falls back to the raw type name if demangling fails. The text is copied before the buffer,
    // which __cxa_demangle allocates with malloc, is freed.
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    auto colon = name.rfind("::");
    // Keeps what follows the last "::", so "game::Bird1" gives "Bird1".
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace engine
