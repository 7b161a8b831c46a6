/*
 * Turns a UTF-8 string into lines of positioned runs, each of one face, direction level and
 * script. Shape decodes the text, cuts it at newlines into paragraphs, and takes each through
 * Resolve, ChooseFaces, BreakLines and LayLine in that order. The results travel in Paragraph,
 * whose arrays all share the text's code point index. Fit repeats Shape at smaller sizes until the
 * block fits its box, and Caret goes back from a code point to pixels. A font holds direction and
 * script as state of its own, so Measure calls Prepare before it sizes anything.
 */
#include "frontend/ui/TextShaper.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Utf8.h"

namespace frontend {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kTextStyle = 0xFE0E, kEmojiStyle = 0xFE0F;

hb_unicode_funcs_t* Unicode() {
    static hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    return funcs;
}

bool InRange(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

// The first range includes both kTextStyle and kEmojiStyle; the second holds the supplementary
// selectors.
bool IsVariationSelector(char32_t c) {
    return InRange(c, 0xFE00, 0xFE0F) || InRange(c, 0xE0100, 0xE01EF);
}

// The 26 letters that make flags in pairs.
bool IsRegionalIndicator(char32_t c) {
    return InRange(c, 0x1F1E6, 0x1F1FF);
}

// Characters that are drawn as nothing: joiners, direction marks, variation selectors. HarfBuzz
// hides them, so they need no glyph of their own.
bool NeedsNoGlyph(char32_t c) {
    auto category = hb_unicode_general_category(Unicode(), c);
    return category == HB_UNICODE_GENERAL_CATEGORY_FORMAT ||
           category == HB_UNICODE_GENERAL_CATEGORY_CONTROL || IsVariationSelector(c);
}

// Whether `c` belongs to the character before it: a mark on its letter, a joiner and what it
// joins, a selector or a skin tone on its emoji, the second half of a flag.
bool Joins(std::u32string_view cluster, char32_t c) {
    // Combining marks of all three kinds stay with the letter before them, whatever that letter
    // is.
    switch (hb_unicode_general_category(Unicode(), c)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return true;
        default:
            break;
    }
    // U+200C is the zero-width non-joiner. It stays in the cluster like the joiner, though nothing
    // after it is pulled in.
    if (c == kZeroWidthJoiner || c == 0x200C || IsVariationSelector(c)) return true;
    // Skin tones, then the tag characters that spell out regional flags after a base emoji.
    if (InRange(c, 0x1F3FB, 0x1F3FF) || InRange(c, 0xE0020, 0xE007F)) return true;
    // Whatever follows a joiner belongs to the cluster. `cluster` must not be empty here, which
    // ChooseFaces ensures by starting each one with a character.
    if (cluster.back() == kZeroWidthJoiner) return true;
    // The size check stops a flag at two letters: four indicators in a row give two clusters of
    // two, not one of four.
    return IsRegionalIndicator(c) && cluster.size() == 1 && IsRegionalIndicator(cluster[0]);
}

// Pictographs drawn in colour when a colour face has them, and any character asked for as
// emoji.
bool AsEmoji(std::u32string_view cluster) {
    // The first test wins, so a cluster holding both selectors is drawn as text.
    if (cluster.find(kTextStyle) != std::u32string_view::npos) return false;
    if (cluster.find(kEmojiStyle) != std::u32string_view::npos) return true;
    // Without a selector only the first character counts: U+2764 lies outside the range and is
    // drawn as text unless U+FE0F follows it.
    return InRange(cluster[0], 0x1F000, 0x1FAFF);
}

// The places where a line may break. A no-break space or a tab is not among them, so it stays
// inside its word.
bool IsSpace(char32_t c) {
    return c == U' ' || c == 0x3000;
}

std::u32string Decode(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    size_t offset = 0;
    char32_t c = 0;
    while (offset < text.size()) {
        // A failed decode yields one replacement mark. The loop relies on Decode moving `offset`
        // forward then too, or it would not end.
        if (!engine::Utf8::Decode(text, offset, c)) c = kReplacement;
        out += c;
    }
    return out;
}

std::string Encode(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) engine::Utf8::Append(out, c);
    return out;
}

// Everything known about one paragraph's characters before it is broken into lines.
struct Paragraph {
    // A view into the caller's decoded string, which has to outlive the paragraph.
    std::u32string_view text;
    int offset = 0;  // of text[0] in the whole text, code points
    // The text with the characters its faces lack replaced in place, so it keeps the length and
    // indices of `text`.
    std::u32string drawn;
    std::vector<Face> faces;
    std::vector<uint32_t> scripts;
    std::vector<FriBidiCharType> types;
    // Embedding levels: even ones read left to right, odd ones right to left.
    std::vector<FriBidiLevel> levels;
    FriBidiParType direction = FRIBIDI_PAR_LTR;
};

// Fills types, levels, direction and scripts, one entry for each code point.
void Resolve(Paragraph& p) {
    int n = static_cast<int>(p.text.size());
    // FriBidiChar is 32 bits wide like char32_t, so the characters are read in place without a
    // copy.
    const auto* chars = reinterpret_cast<const FriBidiChar*>(p.text.data());
    p.types.resize(n);
    p.levels.assign(n, 0);
    fribidi_get_bidi_types(chars, n, p.types.data());
    std::vector<FriBidiBracketType> brackets(n);
    fribidi_get_bracket_types(chars, n, p.types.data(), brackets.data());
    // Neutral asks for the direction of the first strong character, left to right without one.
    p.direction = FRIBIDI_PAR_ON;
    // The call replaces the neutral direction with the one it found. It returns 0 on failure, and
    // then the whole paragraph is treated as left to right.
    if (n > 0 && fribidi_get_par_embedding_levels_ex(p.types.data(), brackets.data(), n,
                                                     &p.direction, p.levels.data()) == 0) {
        p.direction = FRIBIDI_PAR_LTR;
        std::fill(p.levels.begin(), p.levels.end(), 0);
    }

    // Common characters (spaces, digits, punctuation) and marks take the script around them.
    p.scripts.assign(n, HB_SCRIPT_COMMON);
    // Invalid marks "no script seen yet". The forward pass hands each neutral character the script
    // before it, so in "abc 1" the space and the digit become Latin.
    uint32_t last = HB_SCRIPT_INVALID;
    for (int i = 0; i < n; ++i) {
        hb_script_t script = hb_unicode_script(Unicode(), p.text[i]);
        if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED &&
            script != HB_SCRIPT_UNKNOWN)
            last = script;
        p.scripts[i] = last;
    }
    // Neutral characters at the start take the script that follows them: in "12" before a Hebrew
    // word the digits become Hebrew. A text with no script at all ends up Common from its last
    // character back.
    for (int i = n - 1; i >= 0; --i)
        if (p.scripts[i] == HB_SCRIPT_INVALID)
            p.scripts[i] = i + 1 < n ? p.scripts[i + 1] : uint32_t{HB_SCRIPT_COMMON};
}

// Picks a face for a whole cluster at a time, so that a letter and its marks, or the parts of a
// joined emoji, are not split between faces.
void ChooseFaces(Paragraph& p, FontLibrary& fonts, const std::string& fontName, int pixelSize) {
    int n = static_cast<int>(p.text.size());
    p.drawn.assign(p.text);
    p.faces.assign(n, Face{});
    for (int start = 0; start < n;) {
        int end = start + 1;
        while (end < n && Joins(p.text.substr(start, end - start), p.text[end])) ++end;
        std::u32string_view cluster = p.text.substr(start, end - start);
        // Only the characters that need a glyph are asked for; a joiner or selector missing from a
        // face must not rule that face out.
        std::u32string glyphs;
        for (char32_t c : cluster)
            if (!NeedsNoGlyph(c)) glyphs += c;
        Face face = fonts.FaceFor(fontName, pixelSize, glyphs, AsEmoji(cluster));
        if (!face.font)
            face = fonts.FaceFor(fontName, pixelSize, std::u32string(1, kReplacement), false);
        for (int i = start; i < end; ++i) {
            p.faces[i] = face;
            // Replacement goes character by character, so one missing mark does not cost the
            // cluster its letter.
            if (!NeedsNoGlyph(p.text[i]) && !FontLibrary::Provides(face.font, p.drawn.substr(i, 1)))
                p.drawn[i] = kReplacement;
        }
        start = end;
    }
}

// Bitmap faces are drawn at the height of the text's own face.
float ScaleOf(const Face& face, TTF_Font* own) {
    // For example, a bitmap face 100 pixels high beside an own face of 20 is scaled by 0.2.
    // Scalable faces already have the asked size and keep 1.
    if (!face.fixedSize || !face.font || !own) return 1.f;
    return static_cast<float>(TTF_FontHeight(own)) / std::max(1, TTF_FontHeight(face.font));
}

// Face, level and script are read from the first character alone, so p[first, last) must be
// uniform as SameRun tells it.
TextRun MakeRun(const Paragraph& p, int first, int last, TTF_Font* own) {
    TextRun run;
    run.face = p.faces[first];
    run.rightToLeft = FRIBIDI_LEVEL_IS_RTL(p.levels[first]);
    run.script = p.scripts[first];
    run.start = p.offset + first;
    run.end = p.offset + last;
    run.utf8 = Encode(std::u32string_view(p.drawn).substr(first, last - first));
    if (run.face.font) {
        float scale = ScaleOf(run.face, own);
        run.ascent = static_cast<int>(std::lround(TTF_FontAscent(run.face.font) * scale));
        run.height = static_cast<int>(std::lround(TTF_FontHeight(run.face.font) * scale));
    }
    // Must come after the height is set: Measure scales bitmap faces by run.height.
    run.width = TextShaper::Measure(run, run.utf8);
    return run;
}

// Levels are compared rather than directions, because stretches of levels 0 and 2 both read left
// to right yet are ordered separately on the line.
bool SameRun(const Paragraph& p, int a, int b) {
    return p.faces[a] == p.faces[b] && p.levels[a] == p.levels[b] && p.scripts[a] == p.scripts[b];
}

// The width of p[first, last) on one line, shaped run by run in typing order.
int WidthOf(const Paragraph& p, int first, int last, TTF_Font* own) {
    int width = 0;
    for (int start = first; start < last;) {
        int end = start + 1;
        while (end < last && SameRun(p, start, end)) ++end;
        width += MakeRun(p, start, end, own).width;
        start = end;
    }
    return width;
}

// Where the lines of the paragraph start and end: at spaces, whole words on a line; a word wider
// than the line has a line of its own.
std::vector<std::pair<int, int>> BreakLines(const Paragraph& p, int wrapWidth, TTF_Font* own) {
    int n = static_cast<int>(p.text.size());
    // An empty paragraph still gives one empty line, so a blank line in the text takes up its
    // height.
    if (wrapWidth <= 0 || n == 0) return {{0, n}};
    std::vector<std::pair<int, int>> lines;
    int lineStart = 0, lineWidth = 0;
    // Each pass takes a word and the spaces after it. One of the two has at least one character,
    // so the loop always moves on.
    for (int word = 0; word < n;) {
        int wordEnd = word;
        while (wordEnd < n && !IsSpace(p.text[wordEnd])) ++wordEnd;
        int spacesEnd = wordEnd;
        while (spacesEnd < n && IsSpace(p.text[spacesEnd])) ++spacesEnd;
        int wordWidth = WidthOf(p, word, wordEnd, own);
        // The first word of a line is never moved down, which is how an overwide word gets its own
        // line. With a wrap width of 100, a word of 60 and a space of 5, a next word of 50 makes
        // 115 and starts a new line.
        if (word > lineStart && lineWidth + wordWidth > wrapWidth) {
            // The spaces at the break are left out of the line, so they do not count in its width
            // or shift it when aligned.
            int end = word;
            while (end > lineStart && IsSpace(p.text[end - 1])) --end;
            lines.emplace_back(lineStart, end);
            lineStart = word;
            lineWidth = 0;
        }
        lineWidth += wordWidth + WidthOf(p, wordEnd, spacesEnd, own);
        word = spacesEnd;
    }
    // The last line keeps its trailing spaces, so they count in its width and the caret can stand
    // after them.
    lines.emplace_back(lineStart, n);
    return lines;
}

// Builds the runs of p[first, last) from left to right as displayed. FriBidi may reset the levels
// of spaces at the line's end, so `p` is not const.
TextLine LayLine(Paragraph& p, int first, int last, TTF_Font* own) {
    TextLine line;
    line.start = p.offset + first;
    line.end = p.offset + last;
    // No runs, but the own face's height, so the line takes its space and a caret on it can be
    // seen.
    if (first == last) {
        if (own) {
            line.ascent = TTF_FontAscent(own);
            line.height = TTF_FontHeight(own);
        }
        return line;
    }
    // map[v] will be the typed index of the character shown at place v. It covers the whole
    // paragraph, but only the entries of this line are reordered.
    std::vector<FriBidiStrIndex> map(p.text.size());
    for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<FriBidiStrIndex>(i);
    // No flags: marks stay after their letters in typing order, since HarfBuzz shapes each run
    // from its typed characters.
    if (fribidi_reorder_line(0, p.types.data(), last - first, first, p.direction, p.levels.data(),
                             nullptr, map.data()) == 0)
        for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<FriBidiStrIndex>(i);

    int descent = 0;
    for (int v = first; v < last;) {
        int low = map[v], high = map[v];
        int next = v + 1;
        bool rtl = FRIBIDI_LEVEL_IS_RTL(p.levels[map[v]]);
        // A run grows while neighbours on screen are also neighbours as typed, counted backwards
        // for right to left. Typed characters 3, 4, 5 shown as 5, 4, 3 give low 3 and high 5, one
        // run of [3, 6).
        while (next < last && SameRun(p, map[v], map[next]) &&
               map[next] == map[next - 1] + (rtl ? -1 : 1)) {
            low = std::min<int>(low, map[next]);
            high = std::max<int>(high, map[next]);
            ++next;
        }
        TextRun run = MakeRun(p, low, high + 1, own);
        run.x = line.width;
        line.width += run.width;
        line.ascent = std::max(line.ascent, run.ascent);
        // Runs share a baseline, so the largest ascent and descent may come from different runs:
        // ascent 16 of height 20 beside ascent 18 of height 21 makes a line of 18 + 4 = 22.
        descent = std::max(descent, run.height - run.ascent);
        line.runs.push_back(std::move(run));
        v = next;
    }
    line.height = line.ascent + descent;
    return line;
}

}  // namespace

// The font keeps these settings until the next call, and runs can share a font, so call this right
// before measuring or drawing a run.
void TextShaper::Prepare(const TextRun& run) {
    if (!run.face.font) return;
    TTF_SetFontDirection(run.face.font, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    // HarfBuzz writes four letters and no terminator; the fifth zero ends the string.
    char tag[5] = {};
    hb_tag_to_string(run.script, tag);
    TTF_SetFontScriptName(run.face.font, tag);
}

int TextShaper::Measure(const TextRun& run, std::string_view utf8) {
    if (!run.face.font || utf8.empty()) return 0;
    Prepare(run);
    int width = 0, height = 0;
    // SDL_ttf needs a terminated string, and the view may be a prefix of a longer one, as in
    // Caret.
    std::string text(utf8);
    if (TTF_SizeUTF8(run.face.font, text.c_str(), &width, &height) != 0) return 0;
    if (!run.face.fixedSize) return width;
    // Scaled as the run's ascent and height are.
    return static_cast<int>(std::lround(width * static_cast<float>(run.height) /
                                        std::max(1, TTF_FontHeight(run.face.font))));
}

ShapedText TextShaper::Shape(const std::string& text, const std::string& fontName, int pixelSize,
                             int wrapWidth, int alignment) {
    ShapedText shaped;
    shaped.pixelSize = pixelSize;
    TTF_Font* own = fonts_->Get(fontName, pixelSize);
    std::u32string chars = Decode(text);
    std::u32string_view all(chars);
    // The bound includes the text's size, so an empty text has one line and "a\n" has two, the
    // second empty.
    for (size_t start = 0; start <= all.size();) {
        size_t end = std::min(all.find(U'\n', start), all.size());
        Paragraph p;
        p.text = all.substr(start, end - start);
        p.offset = static_cast<int>(start);
        Resolve(p);
        ChooseFaces(p, *fonts_, fontName, pixelSize);
        for (auto [first, last] : BreakLines(p, wrapWidth, own)) {
            TextLine line = LayLine(p, first, last, own);
            line.top = shaped.height;
            shaped.height += line.height;
            shaped.width = std::max(shaped.width, line.width);
            shaped.lines.push_back(std::move(line));
        }
        start = end + 1;
    }
    // Aligned in a second pass, since the block's width is known only after the last line. Lines
    // are set against the widest line, not the wrap width.
    for (TextLine& line : shaped.lines)
        line.x = alignment < 0   ? 0
                 : alignment > 0 ? shaped.width - line.width
                                 : (shaped.width - line.width) / 2;
    return shaped;
}

ShapedText TextShaper::Fit(const std::string& text, const std::string& fontName, int pixelSize,
                           int boxWidth, int boxHeight, int alignment) {
    // At least 1, because a wrap width of 0 would turn wrapping off.
    boxWidth = std::max(1, boxWidth);
    boxHeight = std::max(1, boxHeight);
    auto shape = [&](int size) { return Shape(text, fontName, size, boxWidth, alignment); };
    auto fits = [&](const ShapedText& s) { return s.width <= boxWidth && s.height <= boxHeight; };
    ShapedText best = shape(pixelSize);
    if (fits(best) || pixelSize <= 1) return best;
    // Down by the overflow until a size fits, then up again by halves: fewer lines at a smaller
    // size can fit where the first guess did not.
    int tooBig = pixelSize;
    // The worse of the two ratios sets the next size: size 40 with a width of 160 in a box of 100
    // goes to 25. The cap of one below the last size makes every step shrink, so the loop ends.
    for (;;) {
        float scale = std::min(static_cast<float>(boxWidth) / std::max(1, best.width),
                               static_cast<float>(boxHeight) / std::max(1, best.height));
        int size = std::clamp(static_cast<int>(best.pixelSize * scale), 1, best.pixelSize - 1);
        best = shape(size);
        if (fits(best) || size == 1) break;
        tooBig = size;
    }
    // `tooBig` did not fit, and the search closes in until the two sizes are neighbours. With 40
    // too big and 25 fitting, 32 is tried next, then 36 or 28.
    while (tooBig - best.pixelSize > 1) {
        ShapedText between = shape((tooBig + best.pixelSize) / 2);
        if (fits(between))
            best = std::move(between);
        else
            tooBig = between.pixelSize;
    }
    return best;
}

TextCaret TextShaper::Caret(const ShapedText& shaped, int codePoint) {
    if (shaped.lines.empty()) return {};
    // A position past the end of the text falls back to the last line.
    const TextLine* line = &shaped.lines.back();
    for (const TextLine& candidate : shaped.lines)
        if (codePoint <= candidate.end) {
            line = &candidate;
            break;
        }
    // A position equal to a line's end stays on that line: in "ab\ncd" position 2 is after the b,
    // and 3 is before the c.
    TextCaret caret{line->x, line->top, line->height};
    if (line->runs.empty()) return caret;
    for (const TextRun& run : line->runs) {
        if (codePoint < run.start || codePoint >= run.end) continue;
        // Runs store the drawn characters one for one with the typed ones, so stepping by code
        // points finds the byte where the prefix ends.
        size_t bytes = 0;
        for (int k = run.start; k < codePoint; ++k)
            bytes = engine::Utf8::NextBoundary(run.utf8, bytes);
        int before = Measure(run, std::string_view(run.utf8).substr(0, bytes));
        // In a right-to-left run the prefix takes up the right side: with x 10, width 50 and a
        // prefix of 20 the caret stands at 40.
        caret.x += run.rightToLeft ? run.x + run.width - before : run.x + before;
        return caret;
    }
    // Past the line's last character: beside it, on the side its direction writes on.
    for (const TextRun& run : line->runs)
        if (run.end == line->end) {
            caret.x += run.rightToLeft ? run.x : run.x + run.width;
            break;
        }
    return caret;
}

}  // namespace frontend
