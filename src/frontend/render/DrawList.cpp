/*
 * Walks the mesh renderers, makes one draw per material slot and sorts the draws into opaque and
 * translucent lists. Only the translucent list is ordered.
 */
#include "frontend/render/DrawList.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace frontend {

DrawList GatherDraws(engine::World& world, const engine::Vector3& cameraPosition,
                     const engine::Vector3& cameraForward, const SeeThroughTest& seeThrough) {
    DrawList list;
    for (engine::MeshRenderer* renderer : world.FindObjectsOfType<engine::MeshRenderer>()) {
        if (!renderer->enabled() || !renderer->mesh()) continue;
        glm::mat4 model = renderer->transform().localToWorldMatrix();
        engine::Vector3 position(model[3]);
        // Distance along the view direction, measured to the object's origin (the matrix's
        // translation column), not to its nearest point. With cameraForward of length 1, an object
        // 3 to the side and 5 ahead has depth 5. All its materials share this value, and the
        // stable sort keeps them in slot order.
        float depth = glm::dot(position - cameraPosition, cameraForward);
        for (const auto& material : renderer->sharedMaterials()) {
            if (!material) continue;
            Draw draw{renderer->mesh(), material.get(), model, depth};
            auto texture = material->mainTexture();
            bool translucent = material->color().a < 1.f || (texture && seeThrough(texture));
            (translucent ? list.translucent : list.opaque).push_back(draw);
        }
    }
    std::stable_sort(list.translucent.begin(), list.translucent.end(),
                     [](const Draw& a, const Draw& b) { return a.depth > b.depth; });
    return list;
}

}  // namespace frontend
