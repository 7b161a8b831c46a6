/*
 * Keeps shaped and drawn strings as GL textures, keyed by everything that affects the picture. Get
 * shapes, draws and uploads on a miss and stamps the entry with the current frame; EndFrame
 * advances the frame and frees entries left unstamped too long. The cache owns the textures, so a
 * GL context must be current when it is destroyed.
 */
#include "frontend/ui/TextCache.h"

#include "frontend/ui/TextPicture.h"

namespace frontend {

namespace {
// Frames a string may go undrawn before its texture is freed.
constexpr uint64_t kKeepFrames = 120;

GLuint Upload(const std::vector<uint8_t>& rgba, int width, int height) {
    // No pixels gives id 0, which is how a text without colour glyphs ends up with no colour
    // texture.
    if (rgba.empty()) return 0;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

void Release(TextTexture& texture) {
    // GL ignores the name 0, so a missing texture needs no check.
    glDeleteTextures(1, &texture.id);
    glDeleteTextures(1, &texture.colorId);
}

}  // namespace

TextCache::~TextCache() {
    for (auto& [key, entry] : entries_) Release(entry.drawn.texture);
}

const DrawnText& TextCache::Get(const std::string& text, const std::string& fontName, int pixelSize,
                                int boxWidth, int boxHeight, int alignment) {
    if (text.empty()) return empty_;
    // The separators keep neighbouring fields apart: sizes 12 and 3 cannot read as 1 and 23. The
    // text comes last, so nothing in it can be taken for a number.
    std::string key = fontName + '\x1f' + std::to_string(pixelSize) + '\x1f' +
                      std::to_string(boxWidth) + '\x1f' + std::to_string(boxHeight) + '\x1f' +
                      std::to_string(alignment) + '\x1f' + text;
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        // Nothing is stored for a font that will not open.
        if (!fonts_->Get(fontName, pixelSize)) return empty_;
        DrawnText drawn;
        drawn.shaped = shaper_.Fit(text, fontName, pixelSize, boxWidth, boxHeight, alignment);
        TextPicture picture = DrawText(drawn.shaped);
        drawn.texture.width = picture.width;
        drawn.texture.height = picture.height;
        drawn.texture.id = Upload(picture.mask, picture.width, picture.height);
        drawn.texture.colorId = Upload(picture.color, picture.width, picture.height);
        found = entries_.emplace(key, Entry{std::move(drawn), 0}).first;
    }
    // Done for new entries as well, whose 0 would otherwise look long unused at the next EndFrame.
    found->second.lastUsed = frame_;
    return found->second.drawn;
}

int TextCache::LineHeight(const std::string& fontName, int pixelSize) {
    TTF_Font* font = fonts_->Get(fontName, pixelSize);
    // Without a font the pixel size serves as an estimate.
    return font ? TTF_FontHeight(font) : pixelSize;
}

void TextCache::EndFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A text last drawn in frame 10 survives while the count is at most 130 and goes when it
        // reaches 131.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            Release(it->second.drawn.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace frontend
