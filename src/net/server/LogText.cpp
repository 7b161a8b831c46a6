/*
 * Walks the text one UTF-8 sequence at a time: SequenceAt measures and decodes it, then LogText
 * copies it, writes a short escape or hands its bytes to AppendHex. A byte that starts no
 * well-formed sequence is escaped alone, and decoding resumes at the next byte.
 */
#include "net/server/LogText.h"

#include <cstdint>
#include <cstdio>

namespace net {

namespace {

// Bytes of the well-formed UTF-8 sequence at `i`, or 0 (overlong forms, surrogates and code
// points past U+10FFFF are not well formed).
size_t SequenceAt(std::string_view s, size_t i, uint32_t& codePoint) {
    auto byte = [&](size_t k) { return uint8_t(s[k]); };
    uint8_t lead = byte(i);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xe  ? 3
                    : (lead >> 3) == 0x1e ? 4
                                          : 0;
    if (length == 0 || i + length > s.size()) return 0;
    // Keeps the lead byte's payload bits: for c3 a9 the length is 2, c3 & 1f leaves 3, and the
    // second byte makes it e9.
    codePoint = length == 1 ? lead : lead & (0x7f >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        codePoint = codePoint << 6 | (byte(i + k) & 0x3f);
    }
    // Indexed by length: c0 80 decodes to 0, below the 0x80 that two bytes must reach, so it is
    // refused.
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[length] || codePoint > 0x10ffff ||
        (codePoint >= 0xd800 && codePoint <= 0xdfff))
        return 0;
    return length;
}

void AppendHex(std::string& out, uint8_t b) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", b);
    out += hex;
}

}  // namespace

std::string LogText(std::string_view text, size_t maxBytes) {
    std::string out;
    size_t end = std::min(text.size(), maxBytes);
    for (size_t i = 0; i < end;) {
        uint32_t codePoint = 0;
        size_t length = SequenceAt(text, i, codePoint);
        // A sequence the limit would split is escaped up to the cut, never copied in half.
        if (length == 0 || i + length > end) {
            AppendHex(out, uint8_t(text[i]));
            ++i;
            continue;
        }
        if (codePoint == '\\') {
            out += "\\\\";
        } else if (codePoint == '\n') {
            out += "\\n";
        } else if (codePoint == '\r') {
            out += "\\r";
        } else if (codePoint == '\t') {
            out += "\\t";
        } else if (codePoint < 0x20 || codePoint == 0x7f ||
                   (codePoint >= 0x80 && codePoint < 0xa0) || codePoint == 0x2028 ||
                   codePoint == 0x2029) {
            // C0 and C1 controls (ESC starts terminal sequences) and the Unicode line breaks.
            for (size_t k = 0; k < length; ++k) AppendHex(out, uint8_t(text[i + k]));
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    // The limit counts bytes of input; escapes can make the output up to four times as long.
    if (text.size() > maxBytes) out += "...";
    return out;
}

}  // namespace net
