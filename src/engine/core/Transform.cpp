/*
 * Stores each placement relative to the parent and works out world values by walking up the parent
 * chain on every call. World setters convert their argument into the parent's space and then use
 * the local setters. Those end in MarkChanged, which stamps the whole subtree and notifies each
 * object's watcher. The links run both ways, so parent_ and the parent's children_ have to change
 * together.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// One counter serves all transforms, so no two changes share a stamp. It starts above the 1 a new
// transform holds, so the first change already shows.
uint64_t nextStamp = 2;
}

void Transform::MarkChanged() {
    changeStamp_ = nextStamp++;
    gameObject().NotifyWatcher();
    // A child's world placement depends on this one, so the subtree is stamped and notified too.
    for (Transform* child : children_) child->MarkChanged();
}

void Transform::SetLocalPosition(const Vector3& position) {
    localPosition_ = position;
    MarkChanged();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    // Repeated products drift from unit length, and mat4_cast gives a pure rotation only for a
    // unit quaternion.
    localRotation_ = glm::normalize(rotation);
    MarkChanged();
}

void Transform::SetLocalScale(const Vector3& scale) {
    localScale_ = scale;
    MarkChanged();
}

glm::mat4 Transform::localToWorldMatrix() const {
    // Applied right to left: scale, rotation, translation. With scale 2, no rotation and position
    // (5,0,0), the point (1,0,0) lands on (7,0,0).
    glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    return Vector3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.f));
}

void Transform::SetPosition(const Vector3& position) {
    if (!parent_) {
        SetLocalPosition(position);
        return;
    }
    SetLocalPosition(parent_->InverseTransformPoint(position));
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
    // Cancels the parent's turn first: under a parent at 90 degrees about Y, a wanted 120 about Y
    // is stored as 30.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::Rotate(const Vector3& eulerDegrees) {
    SetLocalRotation(localRotation_ * Math::Euler(eulerDegrees));
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion turn = Math::AngleAxis(degrees, axis);
    // For example, a half turn about Y through (1,0,0) takes an object at (3,0,0) from offset
    // (2,0,0) to (-2,0,0), so it ends at (-1,0,0).
    Vector3 offset = position() - point;
    SetPosition(point + turn * offset);
    SetRotation(turn * rotation());
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * glm::vec4(local, 1.f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.f));
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A transform may not become its own ancestor.
    if (parent && (parent == this || parent->IsChildOf(this))) return;
    // World values must be read before the links change, as they are derived through the old
    // parent.
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        // A world scale of 6 under a parent scale of 2 is stored as 3. A zero parent axis cannot
        // be divided by, so the world scale is stored there as it is.
        Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3(1.f);
        localScale_ = Vector3(parentScale.x != 0.f ? worldScale.x / parentScale.x : worldScale.x,
                              parentScale.y != 0.f ? worldScale.y / parentScale.y : worldScale.y,
                              parentScale.z != 0.f ? worldScale.z / parentScale.z : worldScale.z);
        SetRotation(worldRotation);
        SetPosition(worldPosition);
    }
    // Needed when worldPositionStays is false, as no setter has run then although the world
    // placement may differ.
    MarkChanged();
    gameObject().OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

Transform* Transform::Find(const std::string& childName) const {
    for (Transform* child : children_)
        if (child->gameObject().name() == childName) return child;
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

}  // namespace engine
