/*
 * Keeps one component across scene loads and passes its scale to the engine's buffers.
 */
#include "game/menu/DynamicResolution.h"

#include "engine/core/World.h"
#include "engine/render/ScalableBufferManager.h"

namespace game {

void DynamicResolution::Awake() {
    // The search finds this component too, so a count above one means another copy is already
    // there. Returning early leaves Instance pointing at that copy.
    if (world().FindObjectsOfType<DynamicResolution>(true).size() > 1) {
        world().DestroyImmediate(&gameObject());
        return;
    }
    Instance = this;
    world().DontDestroyOnLoad(&gameObject());
}

void DynamicResolution::SetScale(float scale) {
    m_widthScale = scale;
    m_heightScale = scale;
    engine::ScalableBufferManager::Current().ResizeBuffers(m_widthScale, m_heightScale);
}

}  // namespace game
