// How a surface looks: a colour, textures by property name ("_MainTex" is the main one) and the
// name of the shader the renderer draws it with. Materials are shared between renderers through
// std::shared_ptr, so changing a shared material recolours every bird that uses it, which is how
// the menu's skin preview works; a renderer that needs a look of its own takes its own copy
// (MeshRenderer::material()).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
  public:
    static constexpr const char* kMainTex = "_MainTex";

    explicit Material(std::string name, Vector4 color = {1.f, 1.f, 1.f, 1.f},
                      std::string shader = "Lit");

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Linear RGBA, 0..1; an alpha below 1 draws the surface translucent.
    const Vector4& color() const { return color_; }
    void SetColor(const Vector4& color) { color_ = color; }
    const std::string& shader() const { return shader_; }
    void SetShader(std::string shader) { shader_ = std::move(shader); }

    // Null clears the property.
    void SetTexture(const std::string& property, std::shared_ptr<const Texture> texture);
    // Null when the property holds no texture.
    std::shared_ptr<const Texture> GetTexture(const std::string& property) const;
    std::shared_ptr<const Texture> mainTexture() const { return GetTexture(kMainTex); }
    void SetMainTexture(std::shared_ptr<const Texture> texture) {
        SetTexture(kMainTex, std::move(texture));
    }
    const std::map<std::string, std::shared_ptr<const Texture>>& textures() const {
        return textures_;
    }

  private:
    std::string name_;
    Vector4 color_;
    std::string shader_;
    std::map<std::string, std::shared_ptr<const Texture>> textures_;
};

}  // namespace engine
