/*
 * Reads, writes and steps through UTF-8 one code point at a time, and counts text in code points
 * or UTF-16 units. Decode checks lengths, continuation bytes and ranges, and moves on by at least
 * one byte even when it fails, which is what ends the loop in Utf16Length. The boundary steps look
 * only at continuation bytes.
 */
#include "engine/ui/Utf8.h"

namespace engine::Utf8 {

namespace {
bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}
}  // namespace

// `offset` must be inside the text; `codePoint` is left alone on failure. For E2 82 AC the lead
// gives 0x2, the next byte makes it 0x82 and the last 0x20AC.
bool Decode(std::string_view text, size_t& offset, char32_t& codePoint) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(offset);
    size_t length;
    char32_t value;
    char32_t smallest;
    if (lead < 0x80) {
        codePoint = lead;
        offset += 1;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        // `smallest` is the least value that needs this length: C1 81 would give 0x41, below 0x80,
        // and is refused.
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        offset += 1;
        return false;
    }
    // A cut-off sequence costs one byte, not the rest, so whole characters after a bad lead are
    // still found.
    if (offset + length > text.size()) {
        offset += 1;
        return false;
    }
    for (size_t i = 1; i < length; ++i) {
        if (!IsContinuation(byte(offset + i))) {
            offset += 1;
            return false;
        }
        value = (value << 6) | (byte(offset + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past the last plane are not characters.
    if (value < smallest || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        offset += 1;
        return false;
    }
    codePoint = value;
    offset += length;
    return true;
}

// The value is not checked, so it must be a valid code point. 0xE9 becomes C3 A9.
void Append(std::string& text, char32_t cp) {
    if (cp < 0x80) {
        text += static_cast<char>(cp);
    } else if (cp < 0x800) {
        text += static_cast<char>(0xC0 | (cp >> 6));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        text += static_cast<char>(0xE0 | (cp >> 12));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (cp >> 18));
        text += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

size_t NextBoundary(std::string_view text, size_t offset) {
    if (offset >= text.size()) return text.size();
    ++offset;
    while (offset < text.size() && IsContinuation(static_cast<unsigned char>(text[offset])))
        ++offset;
    return offset;
}

// From inside a character this goes to its own start: in 61 E2 82 AC, offsets 4 and 3 both give 1.
size_t PreviousBoundary(std::string_view text, size_t offset) {
    if (offset == 0) return 0;
    --offset;
    while (offset > 0 && IsContinuation(static_cast<unsigned char>(text[offset]))) --offset;
    return offset;
}

size_t CodePointCount(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i = NextBoundary(text, i)) ++count;
    return count;
}

size_t Utf16Length(std::string_view text) {
    size_t units = 0;
    size_t offset = 0;
    char32_t cp;
    while (offset < text.size()) {
        // A stray byte would become one replacement character.
        units += Decode(text, offset, cp) ? Utf16Units(cp) : 1;
    }
    return units;
}

}  // namespace engine::Utf8
