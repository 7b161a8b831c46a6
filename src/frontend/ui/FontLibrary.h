// The fonts texts are drawn with, opened once per face and pixel size. A text's font name picks
// the face: empty is the regular face (the setting "font.path", DejaVu Sans by default), "Bold"
// the bold one ("font.bold.path"); any other name is taken as a font file. A face that will not
// open is logged once and the regular face stands in.
#pragma once

#include <SDL2/SDL_ttf.h>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace frontend {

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

  private:
    std::string PathOf(const std::string& fontName) const;

    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::set<std::string> reported_;
};

}  // namespace frontend
