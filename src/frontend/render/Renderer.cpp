/*
 * Runs a frame from quality settings to finished window. Quality changes arrive through a listener
 * and end in profile_, which Render reads to size the off-screen target, set texture sampling and
 * steer the scene pass. The order in Render matters: the scene must be in the target before it is
 * presented, and the screen-space UI has to follow the presenting, which covers the whole window.
 */
#include "frontend/render/Renderer.h"

#include <cmath>
#include <stdexcept>

#include "engine/app/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace frontend {

// scene_ keeps a pointer to gpu_, so gpu_ must stay declared before it in the class.
Renderer::Renderer(FontLibrary& fonts) : texts_(fonts), scene_(gpu_), ui_(gpu_, texts_) {
    // Caps for ProfileFor. Without the extension maxAnisotropy_ stays 1, which clamps each level's
    // anisotropy to 1.
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
}

Renderer::~Renderer() {
    // The listener captures this object, so it has to go first; the attached world must therefore
    // still be alive here.
    if (world_) world_->Module<engine::RenderSystem>().quality().RemoveListener(listener_);
}

void Renderer::Attach(engine::World& world) {
    if (world_) world_->Module<engine::RenderSystem>().quality().RemoveListener(listener_);
    world_ = &world;
    engine::QualitySettings& quality = world.Module<engine::RenderSystem>().quality();
    listener_ = quality.AddListener([this](int level, bool expensive) { Apply(level, expensive); });
    // Counts as expensive, so the multisampling of the current level applies from the start.
    Apply(quality.GetQualityLevel(), true);
}

void Renderer::Apply(int level, bool expensive) {
    const engine::QualityLevel& settings =
        world_->Module<engine::RenderSystem>().quality().level(level);
    QualityProfile next = ProfileFor(settings, level, maxSamples_, maxAnisotropy_);
    // Put back before the comparison: going from 4 to 8 samples without expensive changes keeps 4,
    // and if nothing else differs the call ends without a log line.
    if (!expensive) next.samples = profile_.samples;
    if (next == profile_) return;
    profile_ = next;
    engine::EngineLog().info(
        "Graphics quality '{}': {}x multisampling, lighting per {}, shadows {}, anisotropy {}",
        settings.name, profile_.samples, profile_.vertexLighting ? "vertex" : "pixel",
        profile_.shadows ? "on" : "off", profile_.anisotropy);
}

FrameStats Renderer::Render(engine::World& world, int drawableWidth, int drawableHeight) {
    FrameStats stats;
    const engine::ScalableBufferManager& buffers = world.Module<engine::RenderSystem>().buffers();
    // Rounded to nearest and at least 1: 1281 pixels at a scale of 0.5 make 641, and a minimised
    // window still gets a valid buffer.
    int width =
        std::max(1, static_cast<int>(std::lround(drawableWidth * buffers.widthScaleFactor())));
    int height =
        std::max(1, static_cast<int>(std::lround(drawableHeight * buffers.heightScaleFactor())));
    try {
        target_.Ensure(width, height, profile_.samples);
    } catch (const std::runtime_error& error) {
        if (profile_.samples == 0) throw;
        // Some drivers refuse a sample count they list; drawing without is better than nothing.
        engine::EngineLog().warn("{}; multisampling turned off", error.what());
        // Kept in the profile, so later frames do not retry the refused count until an expensive
        // change asks for it again.
        profile_.samples = 0;
        target_.Ensure(width, height, 0);
    }
    gpu_.SetSampling(profile_.filtering, profile_.anisotropy);

    stats.scene = scene_.Render(world, target_, profile_, ui_);
    stats.sceneWidth = width;
    stats.sceneHeight = height;
    stats.samples = profile_.samples;
    target_.PresentTo(drawableWidth, drawableHeight);
    ui_.DrawScreenSpace(world, drawableWidth, drawableHeight);
    texts_.EndFrame();
    // Last, when no draw of this frame still needs the entries it may delete.
    gpu_.Sweep();
    return stats;
}

}  // namespace frontend
