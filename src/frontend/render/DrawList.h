// The 3D picture as a list of draws, gathered from the world each frame: every mesh renderer on
// an active object with a mesh, once per material slot. Solid surfaces come first; translucent
// ones (a material colour with alpha below 1, or a texture the caller reports as see-through)
// follow, furthest from the camera first, so each blends over what lies behind it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class World;
}

namespace frontend {

struct Draw {
    std::shared_ptr<const engine::Mesh> mesh;
    const engine::Material* material;
    glm::mat4 model;
    float depth;  // along the camera's view, for the translucent ordering
};

struct DrawList {
    std::vector<Draw> opaque;
    std::vector<Draw> translucent;
};

using SeeThroughTest = std::function<bool(const std::shared_ptr<const engine::Texture>&)>;

DrawList GatherDraws(engine::World& world, const engine::Vector3& cameraPosition,
                     const engine::Vector3& cameraForward, const SeeThroughTest& seeThrough);

}  // namespace frontend
