// A scene object: a name, a tag, an active flag, a transform, ordered children and components.
// Objects are created and owned by the World; code holds raw pointers for the current frame and
// Ref<> across frames.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectWatcher.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject : public Object {
  public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    // The collision layer, 0 .. 31; the physics can be told that two layers never meet.
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer < 0 || layer > 31 ? 0 : layer; }

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date as objects are shown, hidden and re-parented, so asking costs nothing.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }
    // The build index of the scene the object belongs to; -1 once it survives scene changes.
    int sceneHandle() const { return sceneHandle_; }

    // Adds a component. Behaviours added while a scene or template is being built are woken up
    // when the build ends, so the fields the builder sets are in place by then.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        if constexpr (std::is_base_of_v<Behaviour, T>) raw->moments_ = Behaviour::MomentsOf<T>();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* found = dynamic_cast<T*>(c.get()); found && !c->IsDestroyRequested())
                return found;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_)
            if (auto* f = dynamic_cast<T*>(c.get()); f && !c->IsDestroyRequested())
                found.push_back(f);
        return found;
    }

    // Depth first, this object first; inactive children are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (Transform* child : transform_->children())
            if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive))
                return found;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The one service told of this object's changes (see ObjectWatcher); null for none.
    void SetWatcher(ObjectWatcher* watcher) { watcher_ = watcher; }
    void NotifyWatcher() {
        if (watcher_) watcher_->ObjectChanged(*this);
    }

  private:
    friend class World;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    void RefreshActiveInHierarchy();

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* c : GetComponents<T>()) found.push_back(c);
        for (Transform* child : transform_->children())
            child->gameObject().CollectInChildren(found, includeInactive);
    }

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    int sceneHandle_ = 0;
    ObjectWatcher* watcher_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace engine
