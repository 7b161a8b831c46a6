// Bullet lives in this file only. Every collider and body of the scene has a proxy here that
// remembers what the simulation was last told, so each step only touches what changed.
//
// Mapping onto Bullet:
//   - a static collider (no body) is a btCollisionObject of its own, its centre baked into the
//     object's pose;
//   - a Rigidbody is a btRigidBody whose compound shape holds the solid colliders attached to it
//     (its own and its children's), placed relative to the centre of mass;
//   - a trigger attached to a body is an object of its own that follows the body's pose after
//     every step, so that it never takes part in the body's mass or contacts.
// Bullet's own sleeping stays off: a body asleep in mid-air at the top of a hop would be a bug,
// and the handful of bodies a race has cost nothing to simulate. Rest is our own rule (below).
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <vector>

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactDispatch.h"
#include "engine/physics/ContactPairs.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

// Bullet multiplies the frictions of the two sides: 0.8 each gives a pair about 0.6, enough for a
// bird to stay where it lands instead of sliding off the ledge.
constexpr btScalar kFriction = 0.8f;

// A body that touches something solid and has moved slower than this for kRestSteps steps in a
// row is stopped dead, so that "at rest" reads as exactly zero within a tenth of a second.
constexpr float kRestSpeed = 0.05f;        // units per second
constexpr float kRestAngularSpeed = 0.1f;  // radians per second
constexpr int kRestSteps = 5;

// A pair starts touching once a contact point comes this close. Bullet keeps points until they
// are 0.02 apart, and that margin is what keeps a resting pair from reporting again and again.
constexpr btScalar kTouchDistance = 0.001f;

// Broadphase groups: static things never meet each other, and kinematic bodies, like static
// ones, only meet dynamic bodies and triggers.
enum FilterGroup : int {
    kStatic = 1,
    kStaticTrigger = 2,
    kDynamic = 4,
    kKinematic = 8,
    kBodyTrigger = 16,
};

int MaskOf(int group) {
    switch (group) {
        case kStatic:
            return kDynamic | kBodyTrigger;
        case kStaticTrigger:
        case kKinematic:
            return kDynamic | kKinematic | kStaticTrigger | kBodyTrigger;
        default:
            return kStatic | kStaticTrigger | kDynamic | kKinematic | kBodyTrigger;
    }
}

// What a Bullet object's user pointer points at.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

int LayerOf(const btBroadphaseProxy* proxy);

// The broadphase groups above, and the layers that were told to ignore each other.
struct LayerFilter : btOverlapFilterCallback {
    uint32_t ignored[32] = {};  // per layer, the layers it passes through

    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        return !(ignored[LayerOf(a)] & (1u << LayerOf(b)));
    }
};

btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Frozen(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (set & flag) != RigidbodyConstraints::None;
}

btVector3 Factors(RigidbodyConstraints set, RigidbodyConstraints x, RigidbodyConstraints y,
                  RigidbodyConstraints z) {
    return {Frozen(set, x) ? 0.f : 1.f, Frozen(set, y) ? 0.f : 1.f, Frozen(set, z) ? 0.f : 1.f};
}

// Bullet damps by (1 - d)^step; this d makes that 1 / (1 + drag × step).
btScalar DampingFor(float drag, float step) {
    if (drag <= 0.f || step <= 0.f) return 0.f;
    return 1.f - std::pow(1.f / (1.f + drag * step), 1.f / step);
}

glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(glm::mat4(1.f), t.localScale());
}

}  // namespace

struct BodyProxy;

struct ColliderProxy {
    enum class Role { None, Static, BodyChild, BodyTrigger };
    struct Pose {
        Vector3 position{0.f};
        Quaternion rotation = Math::Identity();
        bool operator==(const Pose&) const = default;
    };

    uint32_t id = 0;
    Collider* collider = nullptr;
    SphereCollider* sphere = nullptr;
    BoxCollider* box = nullptr;

    Role role = Role::None;
    BodyProxy* owner = nullptr;  // the body it belongs to, found up the hierarchy
    bool waiting = false;        // it has a Rigidbody that hasn't joined yet
    BodyProxy* body = nullptr;   // the body it is attached to in the simulation
    uint64_t stamp = 0;
    bool dirty = false;  // its object changed since the last step (see ObjectChanged)

    // The field values in use; a bad value written to a field is refused and put back.
    bool isTrigger = false;
    Vector3 center{0.f};
    float radius = 0.5f;
    Vector3 size{1.f};

    Vector3 extents{0.f};  // world-scaled: the radius (in x) or the half extents
    Pose local;            // attached to a body: relative to the body's transform

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static colliders and body triggers
};

struct BodyProxy {
    Rigidbody* rigidbody = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy*> children;  // in compound order once rebuilt
    std::vector<ColliderProxy*> triggers;
    bool inWorld = false;
    bool rebuild = true;  // compound, centre of mass or mass properties out of date
    bool fresh = true;    // the fields haven't been read yet
    uint64_t stamp = 0;
    Vector3 centerOfMass{0.f};  // in the body's frame

    // The settings in use.
    float mass = 1.f;
    float drag = 0.f;
    float angularDrag = 0.05f;
    bool isKinematic = false;
    btVector3 linearFactor{1.f, 1.f, 1.f};

    // The velocities last written back, to tell a write by code from our own.
    Vector3 velocitySeen{0.f};
    Vector3 angularVelocitySeen{0.f};
    Vector3 velocityBefore{0.f};  // at the start of the step, for the reports
    bool touching = false;        // touched something solid in the last step
    int restSteps = 0;
};

namespace {

int LayerOf(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!object || !object->getUserPointer()) return 0;
    if (object->getUserIndex() == kColliderObject) {
        const auto* c = static_cast<const ColliderProxy*>(object->getUserPointer());
        return c->collider ? c->collider->gameObject().layer() : 0;
    }
    const auto* b = static_cast<const BodyProxy*>(object->getUserPointer());
    return b->rigidbody ? b->rigidbody->gameObject().layer() : 0;
}

}  // namespace

struct PhysicsWorld::Impl : ObjectWatcher {
    using Role = ColliderProxy::Role;
    using Pose = ColliderProxy::Pose;

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    Vector3 gravity{0.f, -9.81f, 0.f};
    std::vector<std::unique_ptr<ColliderProxy>> colliders;  // registration order
    std::vector<std::unique_ptr<BodyProxy>> bodies;
    std::vector<ColliderProxy*> dirty;  // to look at in the next step
    uint32_t nextId = 1;
    bool topologyChanged = false;  // bodies came or went: colliders look for theirs again
    ContactPairs pairs;

    LayerFilter layers;

    Impl() {
        world.setGravity(ToBt(gravity));
        world.getPairCache()->setOverlapFilterCallback(&layers);
        // Static colliders only get new bounds when they move; the hundreds of obstacle pieces
        // of a course would otherwise be recomputed every step.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (auto& c : colliders)
            if (c->object) RemoveObject(*c);
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->body.get());
    }

    // --- registration ---

    void Register(Collider& collider) {
        auto proxy = std::make_unique<ColliderProxy>();
        proxy->id = nextId++;
        proxy->collider = &collider;
        proxy->sphere = dynamic_cast<SphereCollider*>(&collider);
        proxy->box = dynamic_cast<BoxCollider*>(&collider);
        if (!proxy->sphere && !proxy->box) {
            EngineLog().error("{} on '{}' is neither a sphere nor a box collider; it won't collide",
                              ClassName(collider), collider.name());
            return;
        }
        collider.proxy_ = proxy.get();
        collider.gameObject().SetWatcher(this);
        MarkDirty(*proxy);
        colliders.push_back(std::move(proxy));
    }

    void MarkDirty(ColliderProxy& c) {
        if (c.dirty) return;
        c.dirty = true;
        dirty.push_back(&c);
    }

    void ObjectChanged(GameObject& object) override {
        for (const auto& component : object.components())
            if (auto* collider = dynamic_cast<Collider*>(component.get()))
                if (collider->proxy_) MarkDirty(*collider->proxy_);
    }

    // A static collider sits in the broadphase only, outside the world's list of objects: Bullet
    // walks that list several times a step, and a long course has thousands of pieces that never
    // move. Pairs with them are still found and collided from the broadphase.
    void AddObject(ColliderProxy& c, int group) {
        btCollisionObject& object = *c.object;
        if (c.role != Role::Static) {
            world.addCollisionObject(&object, group, MaskOf(group));
            return;
        }
        btVector3 low, high;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
        object.setBroadphaseHandle(
            broadphase.createProxy(low, high, object.getCollisionShape()->getShapeType(), &object,
                                   group, MaskOf(group), &dispatcher));
    }

    void RemoveObject(ColliderProxy& c) {
        btCollisionObject& object = *c.object;
        if (c.role != Role::Static) {
            world.removeCollisionObject(&object);
            return;
        }
        if (btBroadphaseProxy* handle = object.getBroadphaseHandle()) {
            world.getPairCache()->cleanProxyFromPairs(handle, &dispatcher);
            broadphase.destroyProxy(handle, &dispatcher);
            object.setBroadphaseHandle(nullptr);
        }
    }

    void Register(Rigidbody& rigidbody) {
        auto proxy = std::make_unique<BodyProxy>();
        proxy->rigidbody = &rigidbody;
        proxy->compound = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, proxy->compound.get(),
                                                      btVector3(1.f, 1.f, 1.f));
        info.m_friction = kFriction;
        proxy->body = std::make_unique<btRigidBody>(info);
        proxy->body->setUserIndex(kBodyObject);
        proxy->body->setUserPointer(proxy.get());
        rigidbody.proxy_ = proxy.get();
        bodies.push_back(std::move(proxy));
        topologyChanged = true;
    }

    void RemoveCollider(ColliderProxy& c) {
        Leave(c);
        if (c.dirty) std::erase(dirty, &c);
        c.collider->proxy_ = nullptr;
        std::erase_if(colliders, [&](auto& p) { return p.get() == &c; });
    }

    void RemoveBody(BodyProxy& b) {
        for (ColliderProxy* c : std::vector<ColliderProxy*>(b.triggers)) Leave(*c);
        for (ColliderProxy* c : b.children) {
            c->role = Role::None;
            c->body = nullptr;
        }
        for (auto& c : colliders)
            if (c->owner == &b) c->owner = nullptr;
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.body.reset();
        b.compound.reset();
        // The compound held these shapes without owning them; it is gone now.
        for (ColliderProxy* c : b.children) c->shape.reset();
        b.rigidbody->proxy_ = nullptr;
        topologyChanged = true;
        std::erase_if(bodies, [&](auto& p) { return p.get() == &b; });
    }

    // --- colliders ---

    Pose WorldPose(const ColliderProxy& c) const {
        const Transform& t = c.collider->transform();
        return {t.TransformPoint(c.center), t.rotation()};
    }

    // Built from local values only, so that a body moving through the world leaves it bit for
    // bit the same and its compound isn't rebuilt for nothing.
    Pose RelativePose(const ColliderProxy& c, const Transform& bodyTransform) const {
        glm::mat4 chain = glm::translate(glm::mat4(1.f), c.center);
        Quaternion rotation = Math::Identity();
        for (const Transform* t = &c.collider->transform(); t && t != &bodyTransform;
             t = t->parent()) {
            chain = LocalMatrix(*t) * chain;
            rotation = t->localRotation() * rotation;
        }
        return {bodyTransform.lossyScale() * Vector3(chain[3]), rotation};
    }

    Vector3 ExtentsOf(const ColliderProxy& c) const {
        Vector3 scale = glm::abs(c.collider->transform().lossyScale());
        if (c.sphere) return Vector3(c.radius * std::max({scale.x, scale.y, scale.z}));
        return 0.5f * c.size * scale;
    }

    std::unique_ptr<btCollisionShape> MakeShape(const ColliderProxy& c) const {
        if (c.sphere) return std::make_unique<btSphereShape>(c.extents.x);
        return std::make_unique<btBoxShape>(ToBt(c.extents));
    }

    // Takes the collider's fields, refusing bad values; true when any changed.
    bool ReadFields(ColliderProxy& c) {
        Collider& col = *c.collider;
        bool changed = false;
        if (col.isTrigger != c.isTrigger) {
            c.isTrigger = col.isTrigger;
            changed = true;
        }
        if (col.center != c.center) {
            if (Finite(col.center)) {
                c.center = col.center;
                changed = true;
            } else {
                EngineLog().error(
                    "{} on '{}': center ({}, {}, {}) is not a finite point; keeping "
                    "({}, {}, {})",
                    ClassName(col), col.name(), col.center.x, col.center.y, col.center.z,
                    c.center.x, c.center.y, c.center.z);
                col.center = c.center;
            }
        }
        if (c.sphere && c.sphere->radius != c.radius) {
            float radius = c.sphere->radius;
            if (std::isfinite(radius) && radius >= 0.f) {
                c.radius = radius;
                changed = true;
            } else {
                EngineLog().error("SphereCollider on '{}': radius {} is not a length; keeping {}",
                                  col.name(), radius, c.radius);
                c.sphere->radius = c.radius;
            }
        }
        if (c.box && c.box->size != c.size) {
            Vector3 size = c.box->size;
            if (Finite(size) && size.x >= 0.f && size.y >= 0.f && size.z >= 0.f) {
                c.size = size;
                changed = true;
            } else {
                EngineLog().error(
                    "BoxCollider on '{}': size ({}, {}, {}) is not a size; keeping "
                    "({}, {}, {})",
                    col.name(), size.x, size.y, size.z, c.size.x, c.size.y, c.size.z);
                c.box->size = c.size;
            }
        }
        return changed;
    }

    void Join(ColliderProxy& c, Role role) {
        c.role = role;
        if (role == Role::None) return;
        c.body = role == Role::Static ? nullptr : c.owner;
        c.extents = ExtentsOf(c);
        c.shape = MakeShape(c);
        if (role == Role::BodyChild) {
            c.local = RelativePose(c, c.body->rigidbody->transform());
            c.body->children.push_back(&c);
            c.body->rebuild = true;
            return;
        }
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setUserIndex(kColliderObject);
        c.object->setUserPointer(&c);
        c.object->setFriction(kFriction);
        if (c.isTrigger)
            c.object->setCollisionFlags(c.object->getCollisionFlags() |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
        Pose pose = WorldPose(c);
        c.object->setWorldTransform(btTransform(ToBt(pose.rotation), ToBt(pose.position)));
        int group = role == Role::BodyTrigger ? kBodyTrigger
                    : c.isTrigger             ? kStaticTrigger
                                              : kStatic;
        // Static pieces keep still and are only looked at when something comes near; a body's
        // trigger moves every step and needs fresh bounds each time.
        c.object->forceActivationState(role == Role::BodyTrigger ? DISABLE_DEACTIVATION
                                                                 : ISLAND_SLEEPING);
        AddObject(c, group);
        if (role == Role::BodyTrigger) c.body->triggers.push_back(&c);
    }

    void Leave(ColliderProxy& c) {
        switch (c.role) {
            case Role::None:
                break;
            case Role::Static:
            case Role::BodyTrigger:
                RemoveObject(c);
                c.object.reset();
                if (c.body) std::erase(c.body->triggers, &c);
                break;
            case Role::BodyChild:
                c.body->compound->removeChildShape(c.shape.get());
                std::erase(c.body->children, &c);
                c.body->rebuild = true;
                break;
        }
        c.shape.reset();
        c.role = Role::None;
        c.body = nullptr;
    }

    // Moved by code, rescaled or reshaped while keeping its place in the simulation.
    void Refresh(ColliderProxy& c) {
        Vector3 extents = ExtentsOf(c);
        bool reshaped = extents != c.extents;
        c.extents = extents;
        if (c.role == Role::BodyChild) {
            Pose local = RelativePose(c, c.body->rigidbody->transform());
            if (!reshaped && local == c.local) return;
            c.local = local;
            if (reshaped) {
                c.body->compound->removeChildShape(c.shape.get());
                c.shape = MakeShape(c);
            }
            c.body->rebuild = true;
            return;
        }
        if (reshaped) {
            std::unique_ptr<btCollisionShape> old = std::move(c.shape);
            c.shape = MakeShape(c);
            c.object->setCollisionShape(c.shape.get());
        }
        Pose pose = WorldPose(c);
        c.object->setWorldTransform(btTransform(ToBt(pose.rotation), ToBt(pose.position)));
        world.updateSingleAabb(c.object.get());
    }

    void SyncCollider(ColliderProxy& c, bool resolveAll) {
        Collider& col = *c.collider;
        uint64_t stamp = col.transform().changeStamp();
        bool moved = stamp != c.stamp;
        c.stamp = stamp;
        // A move may have been a new parent, so the body it belongs to is looked up again.
        if (moved || resolveAll) {
            Rigidbody* rigidbody = col.attachedRigidbody();
            c.owner = rigidbody ? rigidbody->proxy_ : nullptr;
            c.waiting = rigidbody && !rigidbody->proxy_;
        }
        bool wasTrigger = c.isTrigger;
        bool changed = ReadFields(c);
        bool present = col.enabled() && col.gameObject().activeInHierarchy() && !c.waiting;
        Role role = !present  ? Role::None
                    : c.owner ? (c.isTrigger ? Role::BodyTrigger : Role::BodyChild)
                              : Role::Static;
        BodyProxy* body = role == Role::Static || role == Role::None ? nullptr : c.owner;
        // A trigger is built differently from a solid collider, so a flip starts afresh.
        if (role != c.role || body != c.body || c.isTrigger != wasTrigger) {
            Leave(c);
            Join(c, role);
        } else if (role != Role::None && (moved || changed)) {
            Refresh(c);
        }
    }

    // --- bodies ---

    void ReadSettings(BodyProxy& b) {
        Rigidbody& rb = *b.rigidbody;
        if (rb.mass != b.mass) {
            if (std::isfinite(rb.mass) && rb.mass > 0.f) {
                b.mass = rb.mass;
                b.rebuild = true;
            } else {
                EngineLog().error("Rigidbody on '{}': mass {} is not positive; keeping {}",
                                  rb.name(), rb.mass, b.mass);
                rb.mass = b.mass;
            }
        }
        auto readDrag = [&](float& field, float& inUse, const char* what) {
            if (field == inUse) return;
            if (std::isfinite(field) && field >= 0.f) {
                inUse = field;
            } else {
                EngineLog().error(
                    "Rigidbody on '{}': {} {} is negative or not a number; keeping {}", rb.name(),
                    what, field, inUse);
                field = inUse;
            }
        };
        readDrag(rb.drag, b.drag, "drag");
        readDrag(rb.angularDrag, b.angularDrag, "angularDrag");
        if (rb.isKinematic != b.isKinematic) {
            b.isKinematic = rb.isKinematic;
            // Kinematic and dynamic bodies sit in different broadphase groups.
            if (b.inWorld) {
                world.removeRigidBody(b.body.get());
                b.inWorld = false;
            }
            b.rebuild = true;
        }
    }

    Vector3 Inertia(const BodyProxy& b, const std::vector<float>& volumes, float total) const {
        if (b.children.empty()) return Vector3(b.mass / 6.f);  // a unit cube's
        Vector3 inertia{0.f};
        for (size_t i = 0; i < b.children.size(); ++i) {
            const ColliderProxy& c = *b.children[i];
            float m = b.mass * (total > 0.f ? volumes[i] / total : 1.f / b.children.size());
            Vector3 e = c.extents;
            Vector3 own = c.sphere ? Vector3(0.4f * m * e.x * e.x)
                                   : m / 3.f *
                                         Vector3(e.y * e.y + e.z * e.z, e.x * e.x + e.z * e.z,
                                                 e.x * e.x + e.y * e.y);
            // The diagonal of R × own × Rᵀ, then the parallel-axis shift to the centre of mass.
            glm::mat3 r = glm::mat3_cast(c.local.rotation);
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < 3; ++j) inertia[k] += r[j][k] * r[j][k] * own[j];
            Vector3 d = c.local.position - b.centerOfMass;
            inertia += m * (Vector3(glm::dot(d, d)) - d * d);
        }
        return inertia;
    }

    // The compound, the centre of mass (where Bullet puts the body's origin) and the mass
    // properties, from the attached solid colliders.
    void Rebuild(BodyProxy& b) {
        btCompoundShape& compound = *b.compound;
        while (compound.getNumChildShapes() > 0)
            compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
        std::vector<float> volumes;
        float total = 0.f;
        Vector3 weighted{0.f}, sum{0.f};
        for (ColliderProxy* c : b.children) {
            Vector3 e = c->extents;
            float volume =
                c->sphere ? 4.f / 3.f * glm::pi<float>() * e.x * e.x * e.x : 8.f * e.x * e.y * e.z;
            volumes.push_back(volume);
            total += volume;
            weighted += volume * c->local.position;
            sum += c->local.position;
        }
        if (!b.children.empty())
            b.centerOfMass = total > 0.f ? weighted / total : sum / float(b.children.size());
        else
            b.centerOfMass = Vector3(0.f);
        for (ColliderProxy* c : b.children)
            compound.addChildShape(
                btTransform(ToBt(c->local.rotation), ToBt(c->local.position - b.centerOfMass)),
                c->shape.get());
        if (b.isKinematic)
            b.body->setMassProps(0.f, btVector3(0.f, 0.f, 0.f));
        else
            b.body->setMassProps(b.mass, ToBt(Inertia(b, volumes, total)));
        b.body->updateInertiaTensor();
        b.rebuild = false;
    }

    void AddBody(BodyProxy& b) {
        btRigidBody& body = *b.body;
        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        int group = b.isKinematic ? kKinematic : kDynamic;
        world.addRigidBody(&body, group, MaskOf(group));
        body.forceActivationState(DISABLE_DEACTIVATION);
        b.inWorld = true;
    }

    // Puts the body where its transform says. A kinematic body gets no velocity out of it: a
    // move by code is a teleport, not a push.
    void Teleport(BodyProxy& b) {
        const Transform& t = b.rigidbody->transform();
        Quaternion rotation = t.rotation();
        btTransform pose(ToBt(rotation), ToBt(t.position() + rotation * b.centerOfMass));
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        b.body->updateInertiaTensor();
        b.stamp = t.changeStamp();
    }

    void SyncBody(BodyProxy& b, float step) {
        Rigidbody& rb = *b.rigidbody;
        if (!rb.gameObject().activeInHierarchy()) {
            if (b.inWorld) world.removeRigidBody(b.body.get());
            b.inWorld = false;
            return;
        }
        ReadSettings(b);
        bool teleport = rb.transform().changeStamp() != b.stamp;
        if (b.rebuild) {
            Rebuild(b);
            teleport = true;  // the centre of mass may have moved
        }
        if (!b.inWorld) {
            AddBody(b);
            teleport = true;
        }
        if (teleport) Teleport(b);

        btRigidBody& body = *b.body;
        body.setDamping(DampingFor(b.drag, step), DampingFor(b.angularDrag, step));
        if (rb.useGravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(ToBt(gravity));
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0.f, 0.f, 0.f));
        }
        using C = RigidbodyConstraints;
        b.linearFactor =
            Factors(rb.constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
        btVector3 angularFactor =
            Factors(rb.constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
        body.setLinearFactor(b.linearFactor);
        body.setAngularFactor(angularFactor);

        if (b.isKinematic) {
            rb.pendingForce_ = rb.pendingAcceleration_ = Vector3(0.f);
            rb.pendingImpulse_ = rb.pendingVelocityChange_ = Vector3(0.f);
            b.velocityBefore = Vector3(0.f);
            b.fresh = false;
            return;
        }

        btVector3 velocity = body.getLinearVelocity();
        btVector3 angular = body.getAngularVelocity();
        auto readVelocity = [&](Vector3& field, Vector3& seen, btVector3& inUse, const char* what) {
            if (!b.fresh && field == seen) return;
            if (Finite(field)) {
                inUse = ToBt(field);
                b.restSteps = 0;
            } else {
                EngineLog().error(
                    "Rigidbody on '{}': {} ({}, {}, {}) is not a finite vector; "
                    "ignored",
                    rb.name(), what, field.x, field.y, field.z);
                field = seen;
            }
        };
        readVelocity(rb.velocity, b.velocitySeen, velocity, "velocity");
        readVelocity(rb.angularVelocity, b.angularVelocitySeen, angular, "angularVelocity");
        b.fresh = false;

        Vector3 kick = rb.pendingImpulse_ / b.mass + rb.pendingVelocityChange_;
        Vector3 force = rb.pendingForce_ + rb.pendingAcceleration_ * b.mass;
        if (kick != Vector3(0.f) || force != Vector3(0.f)) b.restSteps = 0;
        velocity += ToBt(kick);
        // A frozen axis holds still whatever code wrote to it.
        velocity *= b.linearFactor;
        angular *= angularFactor;
        body.setLinearVelocity(velocity);
        body.setAngularVelocity(angular);
        body.applyCentralForce(ToBt(force));  // acts for this one step; Bullet clears it after
        rb.pendingForce_ = rb.pendingAcceleration_ = Vector3(0.f);
        rb.pendingImpulse_ = rb.pendingVelocityChange_ = Vector3(0.f);
        b.velocityBefore = FromBt(velocity);
    }

    void Sync(float step) {
        // Pieces marked for destruction leave now; the world only destroys them at the end of
        // the frame, and more steps may come before that.
        std::vector<BodyProxy*> deadBodies;
        for (auto& b : bodies)
            if (!b->rigidbody->IsAlive()) deadBodies.push_back(b.get());
        for (BodyProxy* b : deadBodies) RemoveBody(*b);
        // Only colliders whose objects changed are looked at, unless bodies came or went and
        // every collider has to find its body again.
        std::vector<ColliderProxy*> changed;
        changed.swap(dirty);
        for (ColliderProxy* c : changed) c->dirty = false;
        if (topologyChanged) {
            changed.clear();
            for (auto& c : colliders) changed.push_back(c.get());
        }
        std::vector<ColliderProxy*> alive;
        alive.reserve(changed.size());
        for (ColliderProxy* c : changed) {
            if (c->collider->IsAlive())
                alive.push_back(c);
            else
                RemoveCollider(*c);
        }
        bool resolveAll = topologyChanged;
        topologyChanged = false;
        for (ColliderProxy* c : alive) SyncCollider(*c, resolveAll);
        for (auto& b : bodies) SyncBody(*b, step);
    }

    // --- after the step ---

    void WriteBackPoses() {
        for (auto& bp : bodies) {
            BodyProxy& b = *bp;
            if (!b.inWorld || b.isKinematic) continue;
            const btTransform& pose = b.body->getCenterOfMassTransform();
            Quaternion rotation = FromBt(pose.getRotation());
            Transform& t = b.rigidbody->transform();
            t.SetPositionAndRotation(FromBt(pose.getOrigin()) - rotation * b.centerOfMass,
                                     rotation);
            // Our own move must not look like a move by code at the next step.
            b.stamp = t.changeStamp();
            for (ColliderProxy* c : b.children) c->stamp = c->collider->transform().changeStamp();
            for (ColliderProxy* c : b.triggers) {
                Pose world = WorldPose(*c);
                c->object->setWorldTransform(
                    btTransform(ToBt(world.rotation), ToBt(world.position)));
                c->stamp = c->collider->transform().changeStamp();
            }
        }
    }

    ColliderProxy* ProxyAt(const btCollisionObject* object, int childIndex) const {
        if (object->getUserIndex() == kColliderObject)
            return static_cast<ColliderProxy*>(object->getUserPointer());
        auto* body = static_cast<BodyProxy*>(object->getUserPointer());
        if (body->children.size() == 1) return body->children[0];
        if (childIndex < 0 || childIndex >= static_cast<int>(body->children.size())) return nullptr;
        return body->children[childIndex];
    }

    std::vector<ContactReport> GatherContacts() {
        std::vector<ContactReport> reports;
        for (auto& b : bodies) b->touching = false;
        pairs.BeginStep();
        int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < manifold->getNumContacts(); ++j) {
                const btManifoldPoint& point = manifold->getContactPoint(j);
                ColliderProxy* a = ProxyAt(manifold->getBody0(), point.m_index0);
                ColliderProxy* b = ProxyAt(manifold->getBody1(), point.m_index1);
                // A body's own trigger overlaps its own shapes; that is no contact.
                if (!a || !b || (a->body && a->body == b->body)) continue;
                uint64_t key = ContactPairs::Key(a->id, b->id);
                if (point.getDistance() > kTouchDistance && !pairs.WasTouching(key)) continue;
                bool trigger = a->isTrigger || b->isTrigger;
                if (!trigger) {
                    if (a->body) a->body->touching = true;
                    if (b->body) b->body->touching = true;
                }
                if (!pairs.Touch(key)) continue;
                ContactReport report;
                report.trigger = trigger;
                report.a = a->collider;
                report.b = b->collider;
                report.bodyA = a->body ? a->body->rigidbody : nullptr;
                report.bodyB = b->body ? b->body->rigidbody : nullptr;
                report.point =
                    FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
                report.normal = FromBt(point.m_normalWorldOnB);
                report.velocityA = a->body ? a->body->velocityBefore : Vector3(0.f);
                report.velocityB = b->body ? b->body->velocityBefore : Vector3(0.f);
                reports.push_back(std::move(report));
            }
        }
        pairs.EndStep();
        return reports;
    }

    void WriteBackVelocities() {
        for (auto& bp : bodies) {
            BodyProxy& b = *bp;
            if (!b.inWorld || b.isKinematic) continue;
            btRigidBody& body = *b.body;
            // Bullet's gyroscopic term ignores the angular factor; a frozen axis must read zero.
            btVector3 velocity = body.getLinearVelocity() * b.linearFactor;
            btVector3 angular = body.getAngularVelocity() * body.getAngularFactor();
            bool slow = velocity.length2() < kRestSpeed * kRestSpeed &&
                        angular.length2() < kRestAngularSpeed * kRestAngularSpeed;
            b.restSteps = b.touching && slow ? std::min(b.restSteps + 1, kRestSteps) : 0;
            if (b.restSteps == kRestSteps) {
                velocity.setZero();
                angular.setZero();
            }
            body.setLinearVelocity(velocity);
            body.setAngularVelocity(angular);
            b.rigidbody->velocity = b.velocitySeen = FromBt(velocity);
            b.rigidbody->angularVelocity = b.angularVelocitySeen = FromBt(angular);
        }
    }
};

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

const Vector3& PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        EngineLog().error("PhysicsWorld.IgnoreLayerCollision: layers {} and {} are not in 0..31", a,
                          b);
        return;
    }
    auto set = [&](int from, int to) {
        if (ignore)
            impl_->layers.ignored[from] |= 1u << to;
        else
            impl_->layers.ignored[from] &= ~(1u << to);
    };
    set(a, b);
    set(b, a);
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    if (!Finite(gravity)) {
        EngineLog().error("PhysicsWorld.SetGravity: ({}, {}, {}) is not a finite vector; ignored",
                          gravity.x, gravity.y, gravity.z);
        return;
    }
    impl_->gravity = gravity;
    impl_->world.setGravity(ToBt(gravity));
}

void PhysicsWorld::Register(Collider& collider) {
    impl_->Register(collider);
}

void PhysicsWorld::Register(Rigidbody& body) {
    impl_->Register(body);
}

void PhysicsWorld::OnFixedStep(float step) {
    Impl& impl = *impl_;
    impl.Sync(step);
    // No substeps: the world's clock already cuts time into fixed steps.
    impl.world.stepSimulation(step, 0);
    impl.WriteBackPoses();
    std::vector<ContactReport> reports = impl.GatherContacts();
    impl.WriteBackVelocities();
    DispatchContacts(reports);
}

void PhysicsWorld::OnComponentDestroyed(Component& component) {
    if (auto* collider = dynamic_cast<Collider*>(&component)) {
        if (collider->proxy_) impl_->RemoveCollider(*collider->proxy_);
    } else if (auto* body = dynamic_cast<Rigidbody*>(&component)) {
        if (body->proxy_) impl_->RemoveBody(*body->proxy_);
    }
}

}  // namespace engine
