/*
 * Owns the framebuffers the scene is drawn into. There is one plain framebuffer, and with
 * multisampling a second one in front of it that takes the drawing. Ensure must run before
 * BindForDrawing, and PresentTo comes after the drawing, passing the picture from the multisampled
 * buffer to the plain one and on to the window.
 */
#include "frontend/render/SceneTarget.h"

#include <stdexcept>
#include <string>

namespace frontend {

namespace {

// Looks at whichever framebuffer is bound, so it must be called right after the attachments are
// made.
void Check(const char* what) {
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error(std::string("the ") + what +
                                 " scene buffer is incomplete (status " + std::to_string(status) +
                                 ")");
}

GLuint Renderbuffer(GLenum format, int width, int height, int samples) {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    glBindRenderbuffer(GL_RENDERBUFFER, id);
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    return id;
}

}  // namespace

SceneTarget::~SceneTarget() {
    Release();
}

// GL ignores the name 0, and the names are zeroed afterwards, so releasing twice or before the
// first Ensure does no harm.
void SceneTarget::Release() {
    glDeleteFramebuffers(1, &multisampled_);
    glDeleteFramebuffers(1, &resolved_);
    GLuint buffers[] = {msColor_, msDepth_, color_, depth_};
    glDeleteRenderbuffers(4, buffers);
    multisampled_ = msColor_ = msDepth_ = resolved_ = color_ = depth_ = 0;
}

void SceneTarget::Ensure(int width, int height, int samples) {
    // samples_ starts at -1, so the first call always builds.
    if (width == width_ && height == height_ && samples == samples_) return;
    Release();
    // Stored before building: if a multisampled buffer fails its check, asking again with 0
    // samples still differs and rebuilds.
    width_ = width;
    height_ = height;
    samples_ = samples;

    glGenFramebuffers(1, &resolved_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolved_);
    color_ = Renderbuffer(GL_RGBA8, width, height, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    // With multisampling the depth test happens in the other framebuffer, and this one only
    // receives resolved colour.
    if (samples == 0) {
        depth_ = Renderbuffer(GL_DEPTH_COMPONENT24, width, height, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    Check("resolved");

    if (samples > 0) {
        glGenFramebuffers(1, &multisampled_);
        glBindFramebuffer(GL_FRAMEBUFFER, multisampled_);
        msColor_ = Renderbuffer(GL_RGBA8, width, height, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
        // Colour and depth need the same sample count for the framebuffer to be complete.
        msDepth_ = Renderbuffer(GL_DEPTH_COMPONENT24, width, height, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
        Check("multisampled");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneTarget::BindForDrawing() const {
    // Follows the same test as Ensure and PresentTo, so drawing lands where the presenting will
    // read it.
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? multisampled_ : resolved_);
    glViewport(0, 0, width_, height_);
}

void SceneTarget::PresentTo(int windowWidth, int windowHeight) const {
    // Two steps, because a multisampled blit cannot also scale: the samples are first resolved at
    // equal size, then the plain copy is stretched, say from 640 x 360 to 1280 x 720.
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    // Leaves the window bound, which is where the screen-space UI is drawn next.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace frontend
