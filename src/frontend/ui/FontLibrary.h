// The fonts texts are drawn with, opened once per face and pixel size. A text's font name picks
// the face: empty is the regular face (the setting "font.path", DejaVu Sans by default), "Bold"
// the bold one ("font.bold.path"); any other name is taken as a font file. A face that will not
// open is logged once and the regular face stands in.
//
// A character the text's face lacks is drawn from a system face that has it (FontFallback), so a
// name in any script shows its letters rather than boxes; emoji come from a colour face when the
// system has one.
#pragma once

#include <SDL2/SDL_ttf.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "frontend/ui/FontFallback.h"

namespace frontend {

// A face to draw a run of text with.
struct Face {
    TTF_Font* font = nullptr;
    bool color = false;      // its glyphs carry their own colours
    bool fixedSize = false;  // its glyphs come at the face's bitmap size, to be scaled to the line
    bool operator==(const Face&) const = default;
};

class FontLibrary {
  public:
    static constexpr const char* kDefaultRegular =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDefaultBold =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Starts SDL_ttf. Check() tells whether the regular face opens at all.
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Empty when the regular face opens; otherwise what is wrong, for the player.
    std::string Check();
    // Null only when not even the regular face opens.
    TTF_Font* Get(const std::string& fontName, int pixelSize);

    // The face for one character with the marks and joiners that belong to it; `glyphs` are
    // those of its code points that need a glyph, the character first. The text's own face when
    // it has them all, else the system's preferred face that has them; with `emoji`, a colour
    // face goes first. No font when no face has the character.
    Face FaceFor(const std::string& fontName, int pixelSize, std::u32string_view glyphs,
                 bool emoji);

    static bool Provides(TTF_Font* font, std::u32string_view glyphs);

  private:
    std::string PathOf(const std::string& fontName) const;
    TTF_Font* Open(const std::string& path, int index, int pixelSize);
    Face System(const SystemFace* face, int pixelSize, std::u32string_view glyphs);

    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    std::set<std::string> reported_;
    FontFallback fallback_;
};

}  // namespace frontend
