/*
 * Owns one depth texture and a framebuffer that draws into it. Ensure makes both for a given size
 * and has to run first; Begin then aims an orthographic view along the light, clears the map and
 * returns the matrix to draw with. BindForSampling hands the finished depth to a shader.
 */
#include "frontend/render/ShadowMap.h"

#include <stdexcept>

namespace frontend {

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &depth_);
}

void ShadowMap::Ensure(int size) {
    // The texture is allocated for one size, so a new size rebuilds both objects and a repeated
    // one costs nothing.
    if (size == size_) return;
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &depth_);
    size_ = size;
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Comparison sampling with linear filtering: the GPU softens the shadow's edge for us.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the shadow map buffer is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

glm::mat4 ShadowMap::Begin(const engine::Vector3& cameraPosition,
                           const engine::Vector3& cameraForward,
                           const engine::Vector3& lightDirection) {
    engine::Vector3 focus = cameraPosition + cameraForward * kAhead;
    engine::Vector3 direction = glm::normalize(lightDirection);
    // lookAt breaks down when up is parallel to the view, so a light within about 18 degrees of
    // vertical takes z as up.
    engine::Vector3 up =
        std::abs(direction.y) > 0.95f ? engine::Vector3(0, 0, 1) : engine::Vector3(0, 1, 0);
    // 4 * 18 = 72: the eye stands 36 before the focus, which puts the focus midway between near 0
    // and far 72.
    const float depth = 4.f * kHalfExtent;
    glm::mat4 view = glm::lookAt(focus - direction * depth * 0.5f, focus, up);
    glm::mat4 projection =
        glm::ortho(-kHalfExtent, kHalfExtent, -kHalfExtent, kHalfExtent, 0.f, depth);
    // Framebuffer and viewport stay changed on return; the caller sets its own again after the
    // depth pass.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    glClear(GL_DEPTH_BUFFER_BIT);
    return projection * view;
}

void ShadowMap::BindForSampling(GLenum unit) const {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace frontend
