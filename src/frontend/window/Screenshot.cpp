#include "frontend/window/Screenshot.h"

#include <epoxy/gl.h>

#include <cerrno>
#include <cstring>
#include <vector>

// stb's writer is C-style code; its warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace frontend {

std::string SaveScreenshot(const std::string& path, int width, int height) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL reads bottom-up; a picture file starts at the top. The alpha is dropped: the window is
    // opaque, whatever its buffer says.
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(height - 1 - y) * width + x) * 3 + c] =
                    rgba[(static_cast<size_t>(y) * width + x) * 4 + c];
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3))
        return "cannot write '" + path + "'" +
               (errno ? std::string(": ") + std::strerror(errno) : "");
    return {};
}

}  // namespace frontend
