// A shaped text drawn into pixels, ready to become textures. Letters go into a white mask that
// takes the text's colour when drawn; glyphs with colours of their own (emoji) go into a second
// picture drawn over it untinted, so a dark name keeps its yellow smiley.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/ui/TextShaper.h"

namespace frontend {

struct TextPicture {
    int width = 0, height = 0;
    // RGBA, 8 bits a channel, rows top-down; `color` stays empty when no glyph has colours.
    std::vector<uint8_t> mask, color;
};

TextPicture DrawText(const ShapedText& shaped);

}  // namespace frontend
