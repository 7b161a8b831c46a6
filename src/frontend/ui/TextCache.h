// Rendered strings as textures. A text is shaped and drawn once, white (the colour is applied
// when drawing), and kept while it is in use; strings not drawn for a couple of seconds are let
// go, so a counter that changes every frame does not pile up textures.
//
// Every text fits its box: it wraps at the box's width between words, and a text that would
// still not fit is drawn at the largest smaller size that does (TextShaper::Fit).
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "frontend/ui/FontLibrary.h"
#include "frontend/ui/TextShaper.h"

namespace frontend {

struct TextTexture {
    GLuint id = 0;       // the letters, white, to be tinted
    GLuint colorId = 0;  // glyphs with their own colours, drawn untinted over them; often none
    int width = 0, height = 0;  // pixels; the picture's rows are top-down
};

struct DrawnText {
    TextTexture texture;
    ShapedText shaped;
};

class TextCache {
  public:
    explicit TextCache(FontLibrary& fonts) : fonts_(&fonts), shaper_(fonts) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // `box` in pixels; `alignment` -1, 0, +1 for the lines of a block. An empty texture (id 0)
    // for empty text or a font that will not open. The reference stays good until EndFrame.
    const DrawnText& Get(const std::string& text, const std::string& fontName, int pixelSize,
                         int boxWidth, int boxHeight, int alignment);
    // Where the caret before the `codePoint`-th character of a drawn text stands.
    TextCaret Caret(const DrawnText& drawn, int codePoint) {
        return shaper_.Caret(drawn.shaped, codePoint);
    }
    // The height of one line.
    int LineHeight(const std::string& fontName, int pixelSize);

    // Call once a frame: forgets what has not been drawn for a while.
    void EndFrame();

  private:
    struct Entry {
        DrawnText drawn;
        uint64_t lastUsed = 0;
    };

    FontLibrary* fonts_;
    TextShaper shaper_;
    std::unordered_map<std::string, Entry> entries_;
    uint64_t frame_ = 0;
    DrawnText empty_;
};

}  // namespace frontend
