// Where a character the UI font lacks is drawn from: the system's fonts, in fontconfig's order of
// preference for sans-serif text. The list is read once, on the first character that needs it,
// and each character's answer is kept, so a name typed in another script costs one search per
// new character.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>
#include <unordered_map>

namespace frontend {

struct SystemFace {
    std::string path;
    int index = 0;       // the face inside a collection file
    bool color = false;  // colour glyphs (emoji)
    // Glyphs come as bitmaps of fixed sizes only: they have to be scaled to the line.
    bool fixedSize = false;
};

class FontFallback {
  public:
    FontFallback() = default;
    ~FontFallback();
    FontFallback(const FontFallback&) = delete;
    FontFallback& operator=(const FontFallback&) = delete;

    // The most preferred face with a glyph for `codePoint`, a colour face first when `color`
    // asks for one; null when no font on the system has it.
    const SystemFace* For(char32_t codePoint, bool color);

  private:
    void Load();

    bool loaded_ = false;
    bool started_ = false;  // fontconfig, by this fallback
    FcFontSet* fonts_ = nullptr;
    std::unordered_map<int, SystemFace> faces_;  // by position in fonts_
    std::unordered_map<char32_t, int> plain_, colored_;
};

}  // namespace frontend
