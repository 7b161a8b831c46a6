/*
 * Finds the current world's settings in its RenderSystem module, returned by reference.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

RenderSettings& RenderSettings::Current() {
    return World::Current().Module<RenderSystem>().settings();
}

}  // namespace engine
