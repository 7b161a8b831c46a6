/*
 * Turns engine meshes and textures into GL objects the first time they are asked for and hands
 * back the cached copy afterwards. MeshFor and Entry share one scheme: the map key is the source's
 * address, and the weak pointer beside it tells whether that address still belongs to the same
 * object. Texture calls pass through Entry, which uploads stale pixels and then reapplies sampling
 * if SetSampling has changed it since. Sweep drops entries whose source has died. All of it,
 * destructor included, needs the GL context current.
 */
#include "frontend/render/GpuCache.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/Log.h"

namespace frontend {

namespace {

// Counted in calls of Sweep, which Renderer::Render makes once a frame.
constexpr int kSweepEveryFrames = 120;

// The next smaller mipmap level: each texel the mean of the 2 x 2 it stands for (an odd last row
// or column folds into its neighbour's average's place, as GL's sizes round down).
std::vector<engine::Color32> HalfSize(const std::vector<engine::Color32>& from, int width,
                                      int height, int& halfWidth, int& halfHeight) {
    // A side never falls below 1, so a long thin texture keeps halving its other side: 4 x 1 gives
    // 2 x 1, then 1 x 1.
    halfWidth = std::max(1, width / 2);
    halfHeight = std::max(1, height / 2);
    std::vector<engine::Color32> half(static_cast<size_t>(halfWidth) * halfHeight);
    for (int y = 0; y < halfHeight; ++y) {
        // With a height of 1 both rows clamp to row 0, so each texel is counted twice and the mean
        // still divides by four; columns work the same way.
        int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < halfWidth; ++x) {
            int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            const engine::Color32* four[] = {&from[y0 * width + x0], &from[y0 * width + x1],
                                             &from[y1 * width + x0], &from[y1 * width + x1]};
            auto mean = [&four](uint8_t engine::Color32::*channel) {
                // Four channels of 255 make 1022, and 1022 / 4 is 255, so the result still fits a
                // byte; 0, 0, 1, 1 makes 4 / 4 = 1.
                int sum = 2;  // rounds to nearest
                for (const engine::Color32* c : four) sum += c->*channel;
                return static_cast<uint8_t>(sum / 4);
            };
            half[static_cast<size_t>(y) * halfWidth + x] = {
                mean(&engine::Color32::r), mean(&engine::Color32::g), mean(&engine::Color32::b),
                mean(&engine::Color32::a)};
        }
    }
    return half;
}

// GL ignores the name 0, so this also works on the buffer-less placeholder of a rejected mesh.
// Clearing the struct lets MeshFor fill the same entry again.
void DeleteMesh(GpuMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vertexArray);
    glDeleteBuffers(1, &mesh.vertices);
    glDeleteBuffers(1, &mesh.indices);
    mesh = {};
}

GpuMesh UploadMesh(const engine::Mesh& mesh) {
    // Interleaved: position, normal, texture coordinate.
    std::vector<float> data;
    data.reserve(mesh.positions.size() * 8);
    for (size_t k = 0; k < mesh.positions.size(); ++k) {
        const auto& p = mesh.positions[k];
        // Normals and texture coordinates may be shorter than the positions: the missing ones
        // become straight up and (0, 0), so each vertex still fills eight floats.
        const auto n = k < mesh.normals.size() ? mesh.normals[k] : engine::Vector3(0, 1, 0);
        const auto uv = k < mesh.uvs.size() ? mesh.uvs[k] : engine::Vector2(0.f);
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    GpuMesh gpu;
    glGenVertexArrays(1, &gpu.vertexArray);
    // Bound before the buffers because the vertex array records the attribute layout and the index
    // buffer binding; drawing later needs only this one bind.
    glBindVertexArray(gpu.vertexArray);
    glGenBuffers(1, &gpu.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    // 32 bytes a vertex, with the normal at byte 12 and the texture coordinate at byte 24.
    // Locations 0, 1 and 2 must agree with the layouts in Shaders.cpp.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    glGenBuffers(1, &gpu.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    // Unbound so that a later index buffer bind does not replace the one recorded in this mesh.
    glBindVertexArray(0);
    return gpu;
}

}  // namespace

GpuCache::GpuCache() {
    hasAnisotropy_ = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
    // The shaders multiply the texture by uColor, so a white texel leaves the plain material
    // colour and untextured surfaces need no branch.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GpuCache::~GpuCache() {
    for (auto& [key, entry] : meshes_) DeleteMesh(entry.gpu);
    for (auto& [key, entry] : textures_) glDeleteTextures(1, &entry.id);
    glDeleteTextures(1, &white_);
}

// A fresh entry has an empty weak pointer, which differs from any live mesh and so triggers the
// upload. There is no version to compare, so a mesh counts as fixed once uploaded. The reference
// stays good until Sweep erases the entry.
const GpuMesh& GpuCache::MeshFor(const std::shared_ptr<const engine::Mesh>& mesh) {
    MeshEntry& entry = meshes_[mesh.get()];
    if (entry.source.lock() != mesh) {
        // A new mesh has taken a dead one's address before the sweep came round: the old GL
        // objects go first, or their names would be lost.
        if (entry.gpu.vertexArray) DeleteMesh(entry.gpu);
        entry.source = mesh;
        // An index past the vertices would have the GPU read outside the buffer: such a mesh
        // is reported once and drawn as nothing.
        if (std::string problem = mesh->Validate(); !problem.empty()) {
            engine::EngineLog().error("Not drawing {}", problem);
            // An empty vertex array with an index count of 0 gives callers something valid to
            // bind, and the draw call then covers no triangles.
            glGenVertexArrays(1, &entry.gpu.vertexArray);
        } else {
            entry.gpu = UploadMesh(*mesh);
        }
    }
    return entry.gpu;
}

// The texture must not be null, since its version is read here; BindTexture replaces null by white
// before it gets this far. After an Upload the sampling is already current, so the second test
// only catches a changed quality level.
GpuCache::TextureEntry& GpuCache::Entry(const std::shared_ptr<const engine::Texture>& texture) {
    TextureEntry& entry = textures_[texture.get()];
    if (entry.source.lock() != texture || entry.version != texture->version()) {
        entry.source = texture;
        Upload(entry, *texture);
    }
    if (entry.filtering != filtering_ || entry.anisotropy != anisotropy_) ApplySampling(entry);
    return entry;
}

void GpuCache::Upload(TextureEntry& entry, const engine::Texture& texture) {
    // The name is kept across uploads, even when another texture has taken over the address, so
    // storage of the same size is refilled rather than allocated anew.
    if (!entry.id) glGenTextures(1, &entry.id);
    glBindTexture(GL_TEXTURE_2D, entry.id);
    // Rows are bottom-up in the engine's textures, which is also GL's order.
    if (entry.width == texture.width() && entry.height == texture.height())
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width(), texture.height(), GL_RGBA,
                        GL_UNSIGNED_BYTE, texture.pixels().data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The smaller levels are made here rather than by glGenerateMipmap: software GL draws them
    // with shaders it compiles for each run of level sizes, tens of milliseconds of the first
    // frames, where averaging them costs well under one.
    std::vector<engine::Color32> level = texture.pixels();
    int width = texture.width(), height = texture.height();
    // Runs down to 1 x 1, as the mipmapped filters need a complete chain: 8 x 2 gives levels of 4
    // x 1, 2 x 1 and 1 x 1.
    for (int index = 1; width > 1 || height > 1; ++index) {
        // The sizes go in by value and come back by reference, so passing the same variables for
        // both is fine.
        level = HalfSize(level, width, height, width, height);
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.data());
    }
    // Recorded only now, because the choice above between refilling and allocating compares
    // against the previous size.
    entry.width = texture.width();
    entry.height = texture.height();
    entry.version = texture.version();
    // One texel with alpha below 250 is enough; 250 to 255 still counts as solid, so slight
    // rounding does not push a surface into the blended pass.
    entry.seeThrough = false;
    for (const engine::Color32& p : texture.pixels())
        if (p.a < 250) {
            entry.seeThrough = true;
            break;
        }
    ApplySampling(entry);
}

// Filtering is stored in the texture object, so it is set once per change and not per draw. Leaves
// this texture bound on the active unit.
void GpuCache::ApplySampling(TextureEntry& entry) {
    glBindTexture(GL_TEXTURE_2D, entry.id);
    GLint minFilter = filtering_ == TextureFiltering::Bilinear    ? GL_LINEAR
                      : filtering_ == TextureFiltering::Mipmapped ? GL_LINEAR_MIPMAP_NEAREST
                                                                  : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Without the extension GL would reject this parameter. The value is still recorded below, so
    // Entry does not come back here on each call.
    if (hasAnisotropy_) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy_);
    entry.filtering = filtering_;
    entry.anisotropy = anisotropy_;
}

GLuint GpuCache::BindTexture(const std::shared_ptr<const engine::Texture>& texture) {
    // Comes before Entry, which may upload and so bind on the active unit; otherwise it could
    // displace the shadow map on unit 1.
    glActiveTexture(GL_TEXTURE0);
    GLuint id = texture ? Entry(texture).id : white_;
    glBindTexture(GL_TEXTURE_2D, id);
    return id;
}

// Needs a non-null texture, and may upload it, as the answer is worked out in Upload.
bool GpuCache::SeeThrough(const std::shared_ptr<const engine::Texture>& texture) {
    return Entry(texture).seeThrough;
}

// Only stores the wish; each texture takes it up the next time Entry sees it, so unused ones cost
// nothing.
void GpuCache::SetSampling(TextureFiltering filtering, float anisotropy) {
    filtering_ = filtering;
    anisotropy_ = anisotropy;
}

void GpuCache::Sweep() {
    // The countdown starts at 0, so the first call sweeps at once; after that 119 calls return
    // here and the 120th sweeps.
    if (--sweepCountdown_ > 0) return;
    sweepCountdown_ = kSweepEveryFrames;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            DeleteMesh(it->second.gpu);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace frontend
