// UTF-8 helpers for text that players type. Text is edited by whole code points, never by bytes,
// so no edit can leave half a character behind. Lengths that the game compares with its limits
// are counted in UTF-16 code units, where a character beyond the basic plane (an emoji) counts
// as two.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::Utf8 {

// Reads the code point that starts at `offset` and moves `offset` past it. False (and `offset`
// moved by one byte) for a byte sequence that is not well-formed UTF-8.
bool Decode(std::string_view text, size_t& offset, char32_t& codePoint);
void Append(std::string& text, char32_t codePoint);

// Offsets of the code point boundaries next to `offset` in well-formed text.
size_t NextBoundary(std::string_view text, size_t offset);
size_t PreviousBoundary(std::string_view text, size_t offset);

size_t CodePointCount(std::string_view text);
size_t Utf16Length(std::string_view text);
inline size_t Utf16Units(char32_t codePoint) {
    return codePoint > 0xFFFF ? 2 : 1;
}

}  // namespace engine::Utf8
