/*
 * Turns each gathered contact into callbacks, first for side A and then for side B. Both sides are
 * checked again before every call, because a callback may destroy or disable anything in the
 * report. What A's behaviours do can therefore keep B from hearing of the contact.
 */
#include "engine/physics/ContactDispatch.h"

#include <exception>

#include "engine/app/Log.h"
#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {

bool Present(const Collider* collider) {
    return collider && collider->IsAlive() && collider->enabled() &&
           collider->gameObject().activeInHierarchy();
}

// Collected as Refs up front, so callbacks that add or destroy components don't disturb the loop.
// A body on the collider's own object is skipped, or its behaviours would be called twice.
std::vector<Ref<Behaviour>> Receivers(const Collider& collider, const Rigidbody* body) {
    std::vector<Ref<Behaviour>> receivers;
    for (Behaviour* b : collider.gameObject().GetComponents<Behaviour>()) receivers.emplace_back(b);
    if (body && &body->gameObject() != &collider.gameObject())
        for (Behaviour* b : body->gameObject().GetComponents<Behaviour>())
            receivers.emplace_back(b);
    return receivers;
}

// One side of a report: `self` hears of `other`.
void Deliver(const ContactReport& report, bool sideA) {
    const Ref<Collider>& self = sideA ? report.a : report.b;
    const Ref<Collider>& other = sideA ? report.b : report.a;
    if (!Present(self.Get()) || !Present(other.Get())) return;
    Rigidbody* selfBody = (sideA ? report.bodyA : report.bodyB).Get();
    Rigidbody* otherBody = (sideA ? report.bodyB : report.bodyA).Get();

    Collision collision;
    collision.collider = other.Get();
    collision.rigidbody = otherBody;
    collision.gameObject = otherBody ? &otherBody->gameObject() : &other->gameObject();
    collision.point = report.point;
    // The report's normal points towards A, so it is flipped for B: each side gets one pointing
    // towards itself.
    collision.normal = sideA ? report.normal : -report.normal;
    // The other side's velocity as seen from this one: if A falls at (0, -5, 0) onto a static B, A
    // gets (0, 5, 0) and B gets (0, -5, 0).
    collision.relativeVelocity =
        sideA ? report.velocityB - report.velocityA : report.velocityA - report.velocityB;

    const char* moment = report.trigger ? "OnTriggerEnter" : "OnCollisionEnter";
    for (const Ref<Behaviour>& ref : Receivers(*self, selfBody)) {
        // An earlier call may have destroyed or hidden either side, or this receiver.
        Behaviour* receiver = ref.Get();
        if (!receiver || !receiver->HasAwoken() || !receiver->isActiveAndEnabled()) continue;
        // Losing either side ends the delivery, while an unfit receiver above is merely passed
        // over.
        if (!Present(self.Get()) || !Present(other.Get())) return;
        try {
            if (report.trigger)
                receiver->OnTriggerEnter(*other);
            else
                receiver->OnCollisionEnter(collision);
        } catch (const std::exception& e) {
            EngineLog().error("{}.{} on '{}' threw: {}", ClassName(*receiver), moment,
                              receiver->gameObject().name(), e.what());
        }
    }
}

}  // namespace

void DispatchContacts(const std::vector<ContactReport>& reports) {
    for (const ContactReport& report : reports) {
        Deliver(report, true);
        Deliver(report, false);
    }
}

}  // namespace engine
