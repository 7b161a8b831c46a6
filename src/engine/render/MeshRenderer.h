// Draws a mesh at its object's transform with one material per sub-mesh slot (the primitives
// have one). The materials are normally shared; material() gives this renderer a copy of its
// first one the first time it is asked, so that what is changed on it shows on this renderer
// only (a networked bird's colours), and hands back that same copy from then on.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Behaviour {
  public:
    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The first material, or null.
    std::shared_ptr<Material> sharedMaterial() const;
    // Replaces the first material (and forgets any copy made of the one before).
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own copy of its first material, named "<name> (Instance)"; a renderer
    // without a material gets a plain white one.
    Material& material();

  private:
    std::shared_ptr<const Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> materials_;
    bool ownsFirst_ = false;
};

}  // namespace engine
