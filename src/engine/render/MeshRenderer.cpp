/*
 * Holds a renderer's material slots and decides when slot 0 stops being shared: both setters clear
 * ownsFirst_, and material() sets it once the slot holds a private material, so later calls skip
 * the copy.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    ownsFirst_ = false;
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty())
        materials_.push_back(std::move(material));
    else
        materials_.front() = std::move(material);
    ownsFirst_ = false;
}

Material& MeshRenderer::material() {
    if (materials_.empty() || !materials_.front()) {
        SetSharedMaterial(std::make_shared<Material>("Default"));
        // The default was just made here and has no other holder, so the copy step below is
        // skipped.
        ownsFirst_ = true;
    }
    if (!ownsFirst_) {
        auto copy = std::make_shared<Material>(*materials_.front());
        copy->SetName(copy->name() + " (Instance)");
        materials_.front() = std::move(copy);
        ownsFirst_ = true;
    }
    return *materials_.front();
}

}  // namespace engine
