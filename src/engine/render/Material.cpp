/*
 * Stores a surface's colour, shader name and textures, sharing ownership of each texture.
 */
#include "engine/render/Material.h"

namespace engine {

Material::Material(std::string name, Vector4 color, std::string shader)
    : name_(std::move(name)), color_(color), shader_(std::move(shader)) {}

// A null texture erases its entry rather than being stored, so the map holds no null pointers.
void Material::SetTexture(const std::string& property, std::shared_ptr<const Texture> texture) {
    if (texture)
        textures_[property] = std::move(texture);
    else
        textures_.erase(property);
}

std::shared_ptr<const Texture> Material::GetTexture(const std::string& property) const {
    auto found = textures_.find(property);
    return found == textures_.end() ? nullptr : found->second;
}

}  // namespace engine
