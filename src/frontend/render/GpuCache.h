// Meshes and textures on the GPU. Each is uploaded the first time it is drawn; a texture goes up
// again when its version changes (a skin repainted by code), and its sampling follows the
// quality level. Entries remember their source through a weak pointer, so a new mesh or texture
// that happens to reuse a dead one's address is never drawn with the old one's data, and a
// periodic sweep gives back what nothing uses any more. A mesh that does not hold together
// (Mesh::Validate) is logged and drawn as nothing.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "frontend/render/QualityProfile.h"

namespace frontend {

struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
};

class GpuCache {
  public:
    GpuCache();
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    const GpuMesh& MeshFor(const std::shared_ptr<const engine::Mesh>& mesh);
    // Bound to texture unit 0 as well. Null: plain white.
    GLuint BindTexture(const std::shared_ptr<const engine::Texture>& texture);
    // True when some texel is noticeably see-through (the surface is then drawn blended).
    bool SeeThrough(const std::shared_ptr<const engine::Texture>& texture);

    void SetSampling(TextureFiltering filtering, float anisotropy);
    // Frees the GPU copies of meshes and textures that are gone; cheap, call once a frame.
    void Sweep();

  private:
    struct MeshEntry {
        std::weak_ptr<const engine::Mesh> source;
        GpuMesh gpu;
    };
    struct TextureEntry {
        std::weak_ptr<const engine::Texture> source;
        GLuint id = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
        bool seeThrough = false;
        TextureFiltering filtering = TextureFiltering::Bilinear;
        float anisotropy = 1.f;
    };

    TextureEntry& Entry(const std::shared_ptr<const engine::Texture>& texture);
    void Upload(TextureEntry& entry, const engine::Texture& texture);
    void ApplySampling(TextureEntry& entry);

    std::map<const engine::Mesh*, MeshEntry> meshes_;
    std::map<const engine::Texture*, TextureEntry> textures_;
    GLuint white_ = 0;
    TextureFiltering filtering_ = TextureFiltering::Trilinear;
    float anisotropy_ = 1.f;
    bool hasAnisotropy_ = false;
    int sweepCountdown_ = 0;
};

}  // namespace frontend
