/*
 * Gives each object a process-wide id and a life token.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> nextInstanceId{1};
}

Object::Object() : lifeToken_(std::make_shared<Object*>(this)), instanceId_(nextInstanceId++) {}

Object::~Object() {
    // Harmless after an earlier Kill.
    Kill();
}

void Object::Kill() {
    alive_ = false;
    lifeToken_.reset();
}

}  // namespace engine
