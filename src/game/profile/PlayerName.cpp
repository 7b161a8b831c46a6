#include "game/profile/PlayerName.h"

#include "engine/ui/Utf8.h"

namespace game {

namespace {

bool Shown(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;  // C0, DEL, C1 (NEL among them)
    if (c == 0x2028 || c == 0x2029) return false;            // line and paragraph separators
    if (c >= 0x202A && c <= 0x202E) return false;            // embeddings and overrides
    if (c >= 0x2066 && c <= 0x2069) return false;            // isolates
    return true;
}

}  // namespace

std::string CleanPlayerName(std::string_view name) {
    std::string clean;
    clean.reserve(name.size());
    size_t offset = 0;
    while (offset < name.size()) {
        char32_t c = 0;
        if (engine::Utf8::Decode(name, offset, c) && Shown(c)) engine::Utf8::Append(clean, c);
    }
    return clean;
}

}  // namespace game
