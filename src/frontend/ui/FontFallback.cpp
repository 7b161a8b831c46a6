/*
 * Finds a system font for a character by walking fontconfig's sorted list. For loads the list on
 * first use, remembers the chosen list position per character, with separate answers for colour
 * and plain requests, and builds one SystemFace per chosen position. Starting and stopping
 * fontconfig is shared between instances through a count of users.
 */
#include "frontend/ui/FontFallback.h"

#include "engine/app/Log.h"

namespace frontend {

namespace {
// Stored like a real position, so a character no font has is searched for only once.
constexpr int kNone = -1;
// Fallbacks that started fontconfig. Nothing else in the game uses it, so what it keeps goes
// when the last of them does.
int users = 0;
}  // namespace

// The font set goes before FcFini, which tears down the library it came from.
FontFallback::~FontFallback() {
    if (fonts_) FcFontSetDestroy(fonts_);
    if (started_ && --users == 0) FcFini();
}

void FontFallback::Load() {
    // Set before anything can fail: a failed start is logged once and not tried again.
    loaded_ = true;
    started_ = FcInit();
    if (!started_) {
        engine::EngineLog().error(
            "Could not read the system's font list: characters the UI "
            "font lacks show as replacement marks");
        return;
    }
    ++users;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    // FcFontSort expects a pattern that has been through both substitutions.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Untrimmed: a face that adds nothing to the ones before it still decides colour glyphs.
    fonts_ = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!fonts_ || fonts_->nfont == 0)
        engine::EngineLog().error("The system has no fonts to draw missing characters with");
}

const SystemFace* FontFallback::For(char32_t codePoint, bool color) {
    if (!loaded_) Load();
    if (!fonts_) return nullptr;
    auto& known = color ? colored_ : plain_;
    auto found = known.find(codePoint);
    if (found == known.end()) {
        int chosen = kNone;
        // Pass 0 looks at colour faces only, pass 1 at all faces in order. A plain request starts
        // at pass 1; a colour request may therefore still end with a plain face, and the caller
        // has to look at its color flag.
        for (int pass = color ? 0 : 1; pass < 2 && chosen == kNone; ++pass) {
            for (int i = 0; i < fonts_->nfont; ++i) {
                FcPattern* font = fonts_->fonts[i];
                FcCharSet* chars = nullptr;
                FcBool isColor = FcFalse;
                FcPatternGetBool(font, FC_COLOR, 0, &isColor);
                if (pass == 0 && !isColor) continue;
                if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch ||
                    !FcCharSetHasChar(chars, codePoint))
                    continue;
                chosen = i;
                break;
            }
        }
        found = known.emplace(codePoint, chosen).first;
    }
    if (found->second == kNone) return nullptr;
    auto face = faces_.find(found->second);
    if (face == faces_.end()) {
        FcPattern* font = fonts_->fonts[found->second];
        SystemFace made;
        FcChar8* path = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch)
            made.path = reinterpret_cast<const char*>(path);
        FcPatternGetInteger(font, FC_INDEX, 0, &made.index);
        // These values stand when the font does not state the property: no colour, scalable
        // outlines.
        FcBool isColor = FcFalse, outline = FcTrue;
        FcPatternGetBool(font, FC_COLOR, 0, &isColor);
        FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
        made.color = isColor;
        made.fixedSize = !outline;
        face = faces_.emplace(found->second, std::move(made)).first;
    }
    // Elements of an unordered_map stay put when it grows, so the pointer holds as long as this
    // fallback lives.
    return &face->second;
}

}  // namespace frontend
