// Placement of an object in the hierarchy. Local values are stored; world values are derived
// through the parents on request (hierarchies here are shallow, so no caching is needed).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
  public:
    // Local placement, relative to the parent.
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation);
    Vector3 localEulerAngles() const { return Math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Math::Euler(degrees)); }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale);

    // World placement.
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 eulerAngles() const { return Math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Math::Euler(degrees)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }

    // Turns by Euler degrees about the object's own axes.
    void Rotate(const Vector3& eulerDegrees);
    // Turns about a world axis through a world point, moving and rotating the object.
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void Translate(const Vector3& delta) { SetPosition(position() + delta); }

    glm::mat4 localToWorldMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }

    // Hierarchy. Re-parenting keeps the world placement unless told otherwise.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // null when out of range
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    Transform* Find(const std::string& childName) const;  // direct children by name
    Transform* root();
    bool IsChildOf(const Transform* ancestor) const;

    // Bumped on every change to this transform or an ancestor's; lets the physics keep its
    // bodies in step with moves made by code.
    uint64_t changeStamp() const { return changeStamp_; }

  private:
    friend class World;
    friend class GameObject;
    void MarkChanged();
    void DetachFromParent();

    Vector3 localPosition_{0.f};
    Quaternion localRotation_{1.f, 0.f, 0.f, 0.f};
    Vector3 localScale_{1.f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t changeStamp_ = 1;
};

}  // namespace engine
