/*
 * Opens fonts through SDL_ttf and chooses which one draws a character. Every request ends in Open,
 * which caches by path, face index and pixel size; Get adds the step back to the regular face, and
 * FaceFor tries the text's own face and the system's in turn. The library owns the fonts, so the
 * pointers it returns are good only while it lives.
 */
#include "frontend/ui/FontLibrary.h"

#include <algorithm>

#include "engine/app/Log.h"
#include "engine/app/Settings.h"

namespace frontend {

namespace {
constexpr int kLargestSize = 512;
// Bitmap faces have a few fixed sizes; asking for one size shares one opened face between all
// text sizes (the glyphs are scaled to the line anyway).
constexpr int kBitmapRequest = 128;
}  // namespace

FontLibrary::FontLibrary() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0)
        engine::EngineLog().error("Could not start the font renderer: {}", TTF_GetError());
}

// Fonts are closed while SDL_ttf is still running; null entries are files that would not open.
FontLibrary::~FontLibrary() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    TTF_Quit();
}

std::string FontLibrary::PathOf(const std::string& fontName) const {
    if (fontName.empty()) return engine::Settings::Get("font.path", kDefaultRegular);
    if (fontName == "Bold") return engine::Settings::Get("font.bold.path", kDefaultBold);
    return fontName;
}

std::string FontLibrary::Check() {
    if (Get("", 24)) return {};
    return "cannot open the font '" + PathOf("") + "' (" + TTF_GetError() +
           "); install fonts-dejavu-core or point --set font.path=FILE at a TrueType font";
}

// A failure is cached as null too, so the file is not tried again at that size. The log is kept
// per path, so other sizes of the same file fail quietly.
TTF_Font* FontLibrary::Open(const std::string& path, int index, int pixelSize) {
    auto key = std::make_tuple(path, index, pixelSize);
    if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), pixelSize, index);
    fonts_[key] = font;
    if (!font && reported_.insert(path).second)
        engine::EngineLog().error("Cannot open the font '{}': {}", path, TTF_GetError());
    return font;
}

// Sizes are clamped first, so 0 becomes 1 and 600 becomes 512. The second try uses the empty name,
// which returns null on failure, so the recursion is one step deep.
TTF_Font* FontLibrary::Get(const std::string& fontName, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kLargestSize);
    if (TTF_Font* font = Open(PathOf(fontName), 0, pixelSize)) return font;
    if (fontName.empty()) return nullptr;
    // Said once, by Open; the regular face stands in from then on.
    return Get("", pixelSize);
}

bool FontLibrary::Provides(TTF_Font* font, std::u32string_view glyphs) {
    if (!font) return false;
    return std::all_of(glyphs.begin(), glyphs.end(),
                       [font](char32_t c) { return TTF_GlyphIsProvided32(font, c) != 0; });
}

Face FontLibrary::System(const SystemFace* face, int pixelSize, std::u32string_view glyphs) {
    if (!face) return {};
    // The fallback picked this face by the first character only, so the marks still have to be
    // checked once it is open.
    TTF_Font* font =
        Open(face->path, face->index,
             face->fixedSize ? kBitmapRequest : std::clamp(pixelSize, 1, kLargestSize));
    if (!Provides(font, glyphs)) return {};
    return {font, face->color, face->fixedSize};
}

Face FontLibrary::FaceFor(const std::string& fontName, int pixelSize, std::u32string_view glyphs,
                          bool emoji) {
    TTF_Font* own = Get(fontName, pixelSize);
    if (glyphs.empty()) return {own};
    // System gives an empty Face, with color false, when a glyph is missing; that and a plain face
    // both drop through to the text's own face.
    if (emoji)
        if (Face color = System(fallback_.For(glyphs.front(), true), pixelSize, glyphs);
            color.color)
            return color;
    if (Provides(own, glyphs)) return {own};
    if (Face other = System(fallback_.For(glyphs.front(), false), pixelSize, glyphs); other.font)
        return other;
    // The character alone, without the marks no face has along with it.
    if (Provides(own, glyphs.substr(0, 1))) return {own};
    return System(fallback_.For(glyphs.front(), false), pixelSize, glyphs.substr(0, 1));
}

}  // namespace frontend
