/*
 * Ties components to their object and keeps the cached activeInHierarchy flag current. SetActive
 * and OnParentChanged both recompute it through RefreshActiveInHierarchy, which walks down the
 * children, and then let the world wake behaviours that were waiting. The component accessors
 * forward to the owning object, so they work only once it is set, not in a component's
 * constructor.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

Transform& Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return gameObject_->world();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(const std::string& tag) const {
    return gameObject_->CompareTag(tag);
}

bool Behaviour::isActiveAndEnabled() const {
    // Turns false as soon as destruction is requested, through IsAlive.
    return enabled_ && IsAlive() && gameObject().activeInHierarchy();
}

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform_ = transform.get();
    transform_->gameObject_ = this;
    // Added directly rather than through Attach, so OnComponentAdded is not called for the
    // transform.
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    gameObject().NotifyWatcher();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_->parent();
    bool active = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    // Children depend on this flag and their own, so an unchanged flag ends the walk here.
    if (active == activeInHierarchy_) return;
    // Stored before the calls below, because the children read it from their parent.
    activeInHierarchy_ = active;
    NotifyWatcher();
    for (Transform* child : transform_->children()) child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    // Behaviours that were created inactive wake up the first time they become active; hiding
    // an object ends the sequences running on it and below it.
    if (active)
        world_->WakePending();
    else
        world_->sequences_.StopUnder(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    world_->OnComponentAdded(*raw);
}

void GameObject::OnParentChanged() {
    RefreshActiveInHierarchy();
    if (activeSelf_) world_->WakePending();
}

}  // namespace engine
