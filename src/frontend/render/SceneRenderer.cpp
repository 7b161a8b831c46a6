/*
 * Draws the scene once per enabled camera into the target. Each camera gathers its own draw list,
 * the first may render a shadow map from it, and then the target is bound, cleared and filled with
 * solid, translucent and world-space UI layers. The passes share GL state (depth mask, blending,
 * culling, bound framebuffer), so each sets what it relies on, and reordering them means checking
 * those settings again. Meshes and textures come from the shared GpuCache by way of DrawSurfaces
 * and DrawShadows.
 */
#include "frontend/render/SceneRenderer.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "frontend/render/Shaders.h"
#include "frontend/ui/UiRenderer.h"

namespace frontend {

namespace {

// Unit 0 belongs to the material's texture, which GpuCache::BindTexture puts there for each draw.
constexpr GLint kShadowUnit = 1;

// With no light in the scene: a warm sun from above, front and left, not quite full strength.
const engine::Vector3 kDefaultToLight = glm::normalize(engine::Vector3(-0.35f, 0.8f, -0.5f));
// Used as it stands, with no intensity to multiply by.
const engine::Vector3 kDefaultSunColor{0.9f, 0.86f, 0.8f};

// The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2 turns
// the slope (1, -1, 0) into (2, -1, 0) and its normal (1, 1, 0) into (0.5, 1, 0), whose dot
// product is still 0. The length changes, so the shaders normalise. A model flattened to zero
// scale has no inverse.
glm::mat3 NormalMatrix(const glm::mat4& model) {
    return glm::transpose(glm::inverse(glm::mat3(model)));
}

}  // namespace

// The cache is borrowed and must outlive this object.
SceneRenderer::SceneRenderer(GpuCache& gpu)
    : gpu_(&gpu),
      surface_("surface", shaders::kSurfaceVertex, shaders::kSurfaceFragment),
      vertexLit_("vertex-lit surface", shaders::kVertexLitVertex, shaders::kVertexLitFragment),
      depth_("depth", shaders::kDepthVertex, shaders::kDepthFragment) {}

// A light's direction is the way its rays travel, so it is negated to point from the surface to
// the sun; it must not have zero length. Colour times intensity may pass 1, which the fragment
// shaders bring back into range.
SceneRenderer::Light SceneRenderer::SunOf(engine::World& world) {
    for (engine::Light* light : world.FindObjectsOfType<engine::Light>())
        if (light->enabled())
            return {-glm::normalize(light->direction()),
                    engine::Vector3(light->color()) * light->intensity()};
    return {kDefaultToLight, kDefaultSunColor};
}

// Expects the shadow map to be bound and uLightViewProjection to be set already. Leaves culling
// off, which Render turns on again before the surfaces.
void SceneRenderer::DrawShadows(const std::vector<Draw>& draws) {
    depth_.Use();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both faces cast, so thin open shapes (a flag) still throw a shadow.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more on slopes, so that lit faces do not
    // shadow themselves. It is switched off again below, or it would shift the visible surfaces
    // too.
    glPolygonOffset(2.f, 4.f);
    for (const Draw& draw : draws) {
        const GpuMesh& mesh = gpu_->MeshFor(draw.mesh);
        glUniformMatrix4fv(depth_.Uniform("uModel"), 1, GL_FALSE, &draw.model[0][0]);
        glBindVertexArray(mesh.vertexArray);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

// The program must be in use with its per-camera uniforms set; only what differs per draw is set
// here. Counts are added to stats, so they build up over both passes and all cameras.
void SceneRenderer::DrawSurfaces(GlProgram& program, const std::vector<Draw>& draws,
                                 SceneStats& stats) {
    for (const Draw& draw : draws) {
        const GpuMesh& mesh = gpu_->MeshFor(draw.mesh);
        const engine::Material& material = *draw.material;
        glm::mat3 normalMatrix = NormalMatrix(draw.model);
        glUniformMatrix4fv(program.Uniform("uModel"), 1, GL_FALSE, &draw.model[0][0]);
        glUniformMatrix3fv(program.Uniform("uNormalMatrix"), 1, GL_FALSE, &normalMatrix[0][0]);
        const engine::Vector4& c = material.color();
        glUniform4f(program.Uniform("uColor"), c.r, c.g, c.b, c.a);
        glUniform1i(program.Uniform("uLit"), material.shader() == "Unlit" ? 0 : 1);
        gpu_->BindTexture(material.mainTexture());
        glBindVertexArray(mesh.vertexArray);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        // A mesh the cache rejected still counts as a draw, with no triangles.
        ++stats.draws;
        stats.triangles += mesh.indexCount / 3;
    }
    glBindVertexArray(0);
}

SceneStats SceneRenderer::Render(engine::World& world, const SceneTarget& target,
                                 const QualityProfile& profile, UiRenderer& ui) {
    SceneStats stats;
    std::vector<engine::Camera*> cameras;
    for (engine::Camera* camera : world.FindObjectsOfType<engine::Camera>())
        if (camera->enabled()) cameras.push_back(camera);
    // Stable, so cameras of equal depth keep the order in which they were found from frame to
    // frame.
    std::stable_sort(
        cameras.begin(), cameras.end(),
        [](const engine::Camera* a, const engine::Camera* b) { return a->depth() < b->depth(); });

    const Light sun = SunOf(world);
    const engine::Vector4 ambient = world.Module<engine::RenderSystem>().settings().ambientLight();
    const float aspect = static_cast<float>(target.width()) / std::max(1, target.height());
    // Lets GatherDraws ask about a texture's alpha; the question may upload the texture, so GL
    // work can start while the list is still being gathered.
    auto seeThrough = [this](const std::shared_ptr<const engine::Texture>& t) {
        return gpu_->SeeThrough(t);
    };

    bool first = true;
    for (engine::Camera* camera : cameras) {
        const engine::Transform& eye = camera->transform();
        const engine::Vector3 position = eye.position(), forward = eye.forward();
        DrawList list = GatherDraws(world, position, forward, seeThrough);
        std::stable_sort(list.opaque.begin(), list.opaque.end(),
                         [](const Draw& a, const Draw& b) { return a.depth < b.depth; });

        glm::mat4 lightViewProjection(1.f);
        // Only the first camera gets shadows, and only with per-pixel lighting, as the vertex-lit
        // program has no shadow lookup.
        const bool shadows =
            first && profile.shadows && profile.shadowMapSize > 0 && !profile.vertexLighting;
        GlProgram& lit = profile.vertexLighting ? vertexLit_ : surface_;
        if (shadows) {
            shadow_.Ensure(profile.shadowMapSize);
            // Negated back into the direction the light travels. Only the solid draws go into the
            // map, so translucent surfaces cast nothing.
            lightViewProjection = shadow_.Begin(position, forward, -sun.toLight);
            depth_.Use();
            glUniformMatrix4fv(depth_.Uniform("uLightViewProjection"), 1, GL_FALSE,
                               &lightViewProjection[0][0]);
            DrawShadows(list.opaque);
        }

        // Brings back the scene's framebuffer and viewport after the shadow pass.
        target.BindForDrawing();
        if (first) {
            const engine::Vector4& clear = camera->clearColor();
            glClearColor(clear.r, clear.g, clear.b, 1.f);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            // A clear obeys the depth mask, so writing must be on. Clearing depth but not colour
            // puts this camera's picture on top of the earlier ones, whatever their distances.
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
        }

        const glm::mat4 viewProjection = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
        lit.Use();
        glUniformMatrix4fv(lit.Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
        glUniformMatrix4fv(lit.Uniform("uLightViewProjection"), 1, GL_FALSE,
                           &lightViewProjection[0][0]);
        glUniform3f(lit.Uniform("uToLight"), sun.toLight.x, sun.toLight.y, sun.toLight.z);
        glUniform3f(lit.Uniform("uLightColor"), sun.color.r, sun.color.g, sun.color.b);
        glUniform3f(lit.Uniform("uAmbient"), ambient.r, ambient.g, ambient.b);
        glUniform1i(lit.Uniform("uMainTex"), 0);
        // Set even with shadows off: left at the default 0 it would share a unit with uMainTex,
        // and GL refuses to draw with two sampler types on one unit.
        glUniform1i(lit.Uniform("uShadowMap"), kShadowUnit);
        glUniform1i(lit.Uniform("uShadows"), shadows ? 1 : 0);
        if (shadows) {
            shadow_.BindForSampling(GL_TEXTURE0 + kShadowUnit);
            // The size of one shadow texel, for example 1 / 2048, by which the shader spaces its
            // samples. Without shadows the shader returns before reading it.
            glUniform2f(lit.Uniform("uShadowTexel"), 1.f / shadow_.size(), 1.f / shadow_.size());
        }

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        DrawSurfaces(lit, list.opaque, stats);

        glEnable(GL_BLEND);
        // Alpha has its own factors so the buffer stays opaque: 0.5 over 1 gives 0.5 + 0.5 = 1,
        // where the colour factors would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Translucent surfaces are still hidden by solid ones but do not write depth, so they
        // cannot cut holes in each other.
        glDepthMask(GL_FALSE);
        DrawSurfaces(lit, list.translucent, stats);
        glDepthMask(GL_TRUE);

        ui.DrawWorldSpace(world, viewProjection, eye.rotation());
        first = false;
    }
    if (cameras.empty()) {
        // Without this the target would keep its old contents and the last picture would be
        // presented again.
        target.BindForDrawing();
        glClearColor(0.08f, 0.09f, 0.12f, 1.f);
        // No camera, no 3D picture: the screen-space UI still goes over this plain backdrop.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    return stats;
}

}  // namespace frontend
