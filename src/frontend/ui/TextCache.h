// Rendered strings as textures. A text is drawn with SDL_ttf once, white (the colour is applied
// when drawing), and kept while it is in use; strings not drawn for a couple of seconds are let
// go, so a counter that changes every frame does not pile up textures.
//
// A line that fits its rectangle is drawn as one line; a longer one, or one with line breaks,
// is wrapped at the rectangle's width with its lines aligned as the text asks.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "frontend/ui/FontLibrary.h"

namespace frontend {

struct TextTexture {
    GLuint id = 0;
    int width = 0, height = 0;  // pixels; the picture's rows are top-down
};

class TextCache {
  public:
    explicit TextCache(FontLibrary& fonts) : fonts_(&fonts) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // `wrapWidth` in pixels (0: never wrap); `alignment` -1, 0, +1 for wrapped lines. An empty
    // texture (id 0) for empty text or a font that will not open.
    const TextTexture& Get(const std::string& text, const std::string& fontName, int pixelSize,
                           int wrapWidth, int alignment);
    // The width in pixels of `text` on one line.
    int Measure(const std::string& text, const std::string& fontName, int pixelSize);
    // The height of one line.
    int LineHeight(const std::string& fontName, int pixelSize);

    // Call once a frame: forgets what has not been drawn for a while.
    void EndFrame();

  private:
    struct Entry {
        TextTexture texture;
        uint64_t lastUsed = 0;
    };
    TextTexture Render(const std::string& text, TTF_Font* font, int wrapWidth, int alignment);

    FontLibrary* fonts_;
    std::unordered_map<std::string, Entry> entries_;
    uint64_t frame_ = 0;
    TextTexture empty_;
};

}  // namespace frontend
