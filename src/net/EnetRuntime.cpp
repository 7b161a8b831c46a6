/*
 * Starts ENet on the first call, remembers the result for the whole process, and registers its
 * shutdown only if the start succeeded.
 */
#include "net/EnetRuntime.h"

#include <enet/enet.h>

#include <cstdlib>

#include "engine/app/Log.h"

namespace net {

bool EnsureEnet() {
    static const bool ready = [] {
        if (enet_initialize() != 0) {
            engine::EngineLog().error("ENet could not be initialised; online play is unavailable");
            return false;
        }
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ready;
}

}  // namespace net
