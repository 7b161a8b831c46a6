/*
 * Stores the two render scale factors after passing each one through Admit, which decides on width
 * and height separately, so a bad width doesn't stop a good height from being taken.
 */
#include "engine/render/ScalableBufferManager.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

float Admit(float requested, float current, const char* which) {
    // This has to come before the clamp: comparisons with NaN are false, so std::clamp would hand
    // it straight back. For other input, 1.5 becomes 1 and 0 becomes 0.1.
    if (std::isnan(requested)) {
        EngineLog().error("Render scale: {} factor is not a number; keeping {}", which, current);
        return current;
    }
    float clamped = std::clamp(requested, ScalableBufferManager::kMinimumScale, 1.f);
    if (clamped != requested)
        EngineLog().warn("Render scale: {} factor {} is outside {}..1; using {}", which, requested,
                         ScalableBufferManager::kMinimumScale, clamped);
    return clamped;
}

}  // namespace

ScalableBufferManager& ScalableBufferManager::Current() {
    return World::Current().Module<RenderSystem>().buffers();
}

void ScalableBufferManager::ResizeBuffers(float widthScale, float heightScale) {
    widthScale_ = Admit(widthScale, widthScale_, "width");
    heightScale_ = Admit(heightScale, heightScale_, "height");
}

}  // namespace engine
