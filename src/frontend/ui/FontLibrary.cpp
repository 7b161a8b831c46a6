#include "frontend/ui/FontLibrary.h"

#include <algorithm>

#include "engine/app/Log.h"
#include "engine/app/Settings.h"

namespace frontend {

namespace {
constexpr int kLargestSize = 512;
}

FontLibrary::FontLibrary() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0)
        engine::EngineLog().error("Could not start the font renderer: {}", TTF_GetError());
}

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

TTF_Font* FontLibrary::Get(const std::string& fontName, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kLargestSize);
    std::string path = PathOf(fontName);
    auto key = std::make_pair(path, pixelSize);
    if (auto found = fonts_.find(key); found != fonts_.end()) {
        if (found->second) return found->second;
    } else {
        TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
        fonts_[key] = font;
        if (font) return font;
        if (reported_.insert(path).second)
            engine::EngineLog().error("Cannot open the font '{}': {}; using the regular face", path,
                                      TTF_GetError());
    }
    if (fontName.empty()) return nullptr;
    return Get("", pixelSize);
}

}  // namespace frontend
