// Lays text out as it reads. FriBidi puts the characters of each line in display order (a Hebrew
// or Arabic name runs right to left, the digits inside it left to right), HarfBuzz shapes each
// run (through SDL_ttf) in its own script and direction, so letters join and marks sit on their
// letters, and every character is drawn with a face that has it (FontLibrary). A character no
// face has shows as U+FFFD, the replacement mark, never as a box.
//
// Lines break at spaces, never inside a word. Text that would not fit its box is drawn smaller
// instead (Fit), so a long name or a big number stays whole on its line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/ui/FontLibrary.h"

namespace frontend {

// Characters of one face, direction and script, in the order they were typed.
struct TextRun {
    Face face;
    bool rightToLeft = false;
    uint32_t script = 0;     // HarfBuzz's script tag
    std::string utf8;        // what is drawn: the text's characters, those no face has as U+FFFD
    int start = 0, end = 0;  // the run's code points in the text
    int x = 0, width = 0;    // pixels from the line's left edge
    int ascent = 0, height = 0;
};

struct TextLine {
    std::vector<TextRun> runs;  // left to right as displayed
    // Code points of the text; a wrapped line leaves out the spaces it broke at.
    int start = 0, end = 0;
    int x = 0, top = 0;  // pixels from the block's top-left
    int width = 0, ascent = 0, height = 0;
};

struct ShapedText {
    int pixelSize = 0;
    int width = 0, height = 0;
    std::vector<TextLine> lines;
};

// A caret's place in a shaped block, pixels from its top-left.
struct TextCaret {
    int x = 0, top = 0, height = 0;
};

class TextShaper {
  public:
    explicit TextShaper(FontLibrary& fonts) : fonts_(&fonts) {}

    // `wrapWidth` 0 never wraps; `alignment` -1, 0, +1 lines up the lines of a block left,
    // centred or right.
    ShapedText Shape(const std::string& text, const std::string& fontName, int pixelSize,
                     int wrapWidth, int alignment);
    // At the largest size up to `pixelSize` at which the text, wrapped at the box's width, fits
    // the box; at size 1 when none does.
    ShapedText Fit(const std::string& text, const std::string& fontName, int pixelSize,
                   int boxWidth, int boxHeight, int alignment);
    // Where the caret stands before the `codePoint`-th character of the text (past the last
    // for the text's length).
    TextCaret Caret(const ShapedText& shaped, int codePoint);

    // The width of `utf8` shaped as `run` is.
    static int Measure(const TextRun& run, std::string_view utf8);
    // Sets the run's direction and script on its face, for measuring and drawing it.
    static void Prepare(const TextRun& run);

  private:
    FontLibrary* fonts_;
};

}  // namespace frontend
