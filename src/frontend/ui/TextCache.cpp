#include "frontend/ui/TextCache.h"

#include "engine/app/Log.h"

namespace frontend {

namespace {
// Frames a string may go undrawn before its texture is freed.
constexpr uint64_t kKeepFrames = 120;
}  // namespace

TextCache::~TextCache() {
    for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.texture.id);
}

TextTexture TextCache::Render(const std::string& text, TTF_Font* font, int wrapWidth,
                              int alignment) {
    const SDL_Color white{255, 255, 255, 255};
    int lineWidth = 0, lineHeight = 0;
    TTF_SizeUTF8(font, text.c_str(), &lineWidth, &lineHeight);
    bool wrap = wrapWidth > 0 && (lineWidth > wrapWidth || text.find('\n') != std::string::npos);
    SDL_Surface* surface = nullptr;
    if (wrap) {
        TTF_SetFontWrappedAlign(font, alignment < 0   ? TTF_WRAPPED_ALIGN_LEFT
                                      : alignment > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                                      : TTF_WRAPPED_ALIGN_CENTER);
        surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                                 static_cast<Uint32>(wrapWidth));
    } else {
        surface = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    }
    if (!surface) {
        engine::EngineLog().warn("Could not draw the text '{}': {}", text, TTF_GetError());
        return {};
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return {};
    TextTexture texture;
    texture.width = rgba->w;
    texture.height = rgba->h;
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return texture;
}

const TextTexture& TextCache::Get(const std::string& text, const std::string& fontName,
                                  int pixelSize, int wrapWidth, int alignment) {
    if (text.empty()) return empty_;
    std::string key = fontName + '\x1f' + std::to_string(pixelSize) + '\x1f' +
                      std::to_string(wrapWidth) + '\x1f' + std::to_string(alignment) + '\x1f' +
                      text;
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        TTF_Font* font = fonts_->Get(fontName, pixelSize);
        if (!font) return empty_;
        found = entries_.emplace(key, Entry{Render(text, font, wrapWidth, alignment), 0}).first;
    }
    found->second.lastUsed = frame_;
    return found->second.texture;
}

int TextCache::Measure(const std::string& text, const std::string& fontName, int pixelSize) {
    TTF_Font* font = fonts_->Get(fontName, pixelSize);
    int width = 0, height = 0;
    if (font && !text.empty()) TTF_SizeUTF8(font, text.c_str(), &width, &height);
    return width;
}

int TextCache::LineHeight(const std::string& fontName, int pixelSize) {
    TTF_Font* font = fonts_->Get(fontName, pixelSize);
    return font ? TTF_FontHeight(font) : pixelSize;
}

void TextCache::EndFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.texture.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace frontend
