// Text as the UI draws it: sized to fit its box, in display order for right-to-left scripts,
// and with every character from a face that has it. Real fonts: the system's, as the game uses
// them (DejaVu Sans, the Noto faces, Droid Sans Fallback, Noto Color Emoji).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Utf8.h"
#include "frontend/ui/FontLibrary.h"
#include "frontend/ui/TextPicture.h"
#include "frontend/ui/TextShaper.h"

namespace {

using frontend::ShapedText;
using frontend::TextLine;
using frontend::TextRun;

// OneLine leaves its result in `shaped`, which the tests then hand to Caret and DrawText. Those
// calls therefore always concern the text shaped last.
class TextShaperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string problem = fonts.Check();
        if (!problem.empty()) GTEST_SKIP() << problem;
    }

    // One line, as typed, at a size where nothing wraps.
    const TextLine& OneLine(const std::string& text) {
        // The returned line lives inside `shaped`, so the next OneLine call replaces it: finish
        // with one line before asking for another.
        shaped = shaper.Shape(text, "", 40, 0, -1);
        EXPECT_EQ(shaped.lines.size(), 1u) << text;
        return shaped.lines.front();
    }

    // Columns of ink, top to bottom summed, of a picture's mask and colour layers.
    static std::vector<int> Columns(const frontend::TextPicture& picture) {
        std::vector<int> columns(picture.width, 0);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                // Four bytes a pixel, the fourth being the alpha: in a picture 10 wide, pixel (2,
                // 1) has it at (10 + 2) * 4 + 3 = 51.
                size_t at = (static_cast<size_t>(y) * picture.width + x) * 4 + 3;
                // The colour layer may be empty, and then the mask alone counts.
                columns[x] += picture.mask[at] + (picture.color.empty() ? 0 : picture.color[at]);
            }
        return columns;
    }

    // Declared before the shaper, which is built from it: members are initialised in the order of
    // declaration.
    frontend::FontLibrary fonts;
    frontend::TextShaper shaper{fonts};
    ShapedText shaped;
};

TEST_F(TextShaperTest, TextThatWouldNotFitIsDrawnAtTheLargestSizeThatFits) {
    struct Case {
        const char* what;
        std::string text;
        int size, boxWidth, boxHeight;
        bool shrinks;
    };
    for (const Case& c : {
             Case{"a name of twelve wide letters", "WWWWWWWWWWWW", 46, 420, 64, true},
             Case{"a six-digit coin count", "123456", 60, 200, 80, true},
             Case{"a rating line", "RATING 1200", 36, 420, 54, false},
             Case{"a label that fits", "BEST", 44, 360, 60, false},
             Case{"two long words in a one-line box", "ANTIDISESTABLISHMENTARIANISM HELLO", 40, 300,
                  50, true},
             Case{"a sentence that wraps in a tall box",
                  "HOLD THE LEFT OR THE RIGHT HALF OF THE SCREEN TO FLY", 40, 600, 200, false},
         }) {
        SCOPED_TRACE(c.what);
        ShapedText fitted = shaper.Fit(c.text, "", c.size, c.boxWidth, c.boxHeight, 0);
        EXPECT_LE(fitted.width, c.boxWidth);
        EXPECT_LE(fitted.height, c.boxHeight);
        // Text that fits must keep the size asked for, neither shrunk nor enlarged to fill the
        // box.
        if (!c.shrinks) {
            EXPECT_EQ(fitted.pixelSize, c.size);
            continue;
        }
        EXPECT_LT(fitted.pixelSize, c.size);
        // Proves the size is the largest: one pixel more must overflow the box in width or height.
        // If Fit chose 30, shaping at 31 has to be too wide or too tall.
        ShapedText bigger = shaper.Shape(c.text, "", fitted.pixelSize + 1, c.boxWidth, 0);
        EXPECT_TRUE(bigger.width > c.boxWidth || bigger.height > c.boxHeight)
            << "size " << fitted.pixelSize + 1 << " fits too";
    }
}

TEST_F(TextShaperTest, LinesBreakBetweenWordsNeverInsideOne) {
    const std::string text = "HOLD THE LEFT OR THE RIGHT HALF OF THE SCREEN TO FLY";
    ShapedText wrapped = shaper.Shape(text, "", 40, 500, 0);
    // Without a wrap the checks on the breaks would pass trivially, as a single line starts at 0
    // and ends at the text's end.
    ASSERT_GT(wrapped.lines.size(), 1u);
    for (const TextLine& line : wrapped.lines) {
        EXPECT_LE(line.width, 500);
        // `start` is the first character of the line and `end` is one past its last. The space at
        // a break belongs to neither line: a line ending at 8 is followed by one starting at 9.
        // The text is ASCII, so these positions also index its bytes.
        EXPECT_TRUE(line.start == 0 || text[line.start - 1] == ' ') << line.start;
        EXPECT_TRUE(line.end == static_cast<int>(text.size()) || text[line.end] == ' ') << line.end;
    }
    // A word wider than the line keeps a line of its own, whole.
    ShapedText longWord = shaper.Shape("AB WWWWWWWWWWWW CD", "", 40, 200, 0);
    // The W's fill positions 3 to 14, between the spaces at 2 and 15, so the middle line runs from
    // 3 to 15 even if that is wider than 200.
    ASSERT_EQ(longWord.lines.size(), 3u);
    EXPECT_EQ(longWord.lines[1].start, 3);
    EXPECT_EQ(longWord.lines[1].end, 15);
}

TEST_F(TextShaperTest, RightToLeftNamesReadFromTheRightWithTheirDigitsLeftToRight) {
    struct Case {
        const char* what;
        std::string text;
        int letters;  // code points before " 123"
    };
    for (const Case& c : {Case{"Hebrew", "\u05D3\u05E0\u05D9 123", 3},
                          Case{"Arabic", "\u0639\u0644\u064A 123", 3}}) {
        SCOPED_TRACE(c.what);
        const TextLine& line = OneLine(c.text);
        ASSERT_GE(line.runs.size(), 2u);
        // Runs are stored as they appear from left to right, while `start` counts code points in
        // typing order. With three letters and a space first, the number is the leftmost run yet
        // starts at 4.
        const TextRun& left = line.runs.front();
        const TextRun& right = line.runs.back();
        EXPECT_FALSE(left.rightToLeft);
        EXPECT_EQ(left.utf8, "123") << "the number comes first from the left";
        EXPECT_TRUE(right.rightToLeft);
        EXPECT_EQ(right.start, 0) << "the name's first letter is at the right";
        EXPECT_EQ(left.start, c.letters + 1);
        EXPECT_GT(right.x, left.x);
        // The caret starts at the right edge and ends at the left one, past the number.
        EXPECT_EQ(shaper.Caret(shaped, 0).x, line.width);
        // Position 3 + 4 = 7 is the end of the text. The digits still read left to right, so the
        // caret after the last of them is at the right edge of the number's run.
        EXPECT_EQ(shaper.Caret(shaped, c.letters + 4).x, left.x + left.width);
    }
    // Left-to-right text keeps its order and its caret runs left to right.
    const TextLine& latin = OneLine("Dan 123");
    EXPECT_EQ(latin.runs.size(), 1u);
    EXPECT_EQ(shaper.Caret(shaped, 0).x, 0);
    EXPECT_EQ(shaper.Caret(shaped, 7).x, latin.width);
}

TEST_F(TextShaperTest, AHebrewNameIsDrawnWithItsFirstLetterAtTheRight) {
    auto columnsOf = [&](const std::string& text) {
        return Columns(frontend::DrawText(shaper.Shape(text, "", 60, 0, -1)));
    };
    const std::string alef = "\u05D0", lamed = "\u05DC";
    // The pair is compared with its two letters drawn singly and set side by side in both orders.
    // Only the nearer order matters, so spacing between the letters need not match exactly.
    std::vector<int> name = columnsOf(alef + lamed);
    std::vector<int> a = columnsOf(alef), l = columnsOf(lamed);
    auto concat = [](std::vector<int> left, const std::vector<int>& right) {
        left.insert(left.end(), right.begin(), right.end());
        return left;
    };
    auto distance = [&](const std::vector<int>& other) {
        long sum = 0;
        // Pictures can differ in width, so a column one of them lacks counts as zero: {3, 5}
        // against {3, 1, 2} gives 0 + 4 + 2 = 6.
        for (size_t x = 0; x < std::max(name.size(), other.size()); ++x)
            sum += std::abs((x < name.size() ? name[x] : 0) - (x < other.size() ? other[x] : 0));
        return sum;
    };
    EXPECT_LT(distance(concat(l, a)), distance(concat(a, l)))
        << "alef, typed first, belongs on the right";
}

TEST_F(TextShaperTest, EveryCharacterComesFromAFaceThatHasIt) {
    for (const std::string& name : {std::string("\u0928\u092E\u0938\u094D\u0924\u0947"),  // Hindi
                                    std::string("\u738B\u5C0F\u660E"),                    // Chinese
                                    std::string("\u3055\u304F\u3089"),                // Japanese
                                    std::string("Ana \u0E2A\u0E21 \u05D3\u05E0")}) {  // mixed
        SCOPED_TRACE(name);
        const TextLine& line = OneLine(name);
        std::string drawn;
        for (const TextRun& run : line.runs) {
            drawn += run.utf8;
            std::u32string glyphs;
            size_t offset = 0;
            char32_t c = 0;
            // Decode moves `offset` on, which is what ends the loop.
            while (offset < run.utf8.size())
                if (engine::Utf8::Decode(run.utf8, offset, c)) glyphs += c;
            EXPECT_TRUE(frontend::FontLibrary::Provides(run.face.font, glyphs)) << run.utf8;
        }
        // Needed besides the check on faces: a replacement mark is itself a glyph the face has, so
        // a replaced letter would pass that one.
        EXPECT_EQ(drawn.find("\uFFFD"), std::string::npos) << "nothing replaced";
        frontend::TextPicture picture = frontend::DrawText(shaped);
        int ink = 0;
        for (int column : Columns(picture)) ink += column > 0;
        EXPECT_GT(ink, picture.width / 3) << "letters, not gaps";
    }
    // A character no face has shows as the replacement mark, a glyph every UI face has.
    const TextLine& unknown = OneLine("A\U0010FFFD");
    // The mark is put into the run's own text and drawn from the same face as the A, so the line
    // does not split.
    ASSERT_EQ(unknown.runs.size(), 1u);
    EXPECT_EQ(unknown.runs[0].utf8, "A\uFFFD");
}

TEST_F(TextShaperTest, EmojiComeInColourAtTheHeightOfTheLine) {
    const TextLine& line = OneLine("Ana \U0001F600");
    // The name with its space is one run and the emoji another, since they come from different
    // faces.
    ASSERT_EQ(line.runs.size(), 2u);
    const TextRun& emoji = line.runs[1];
    if (!emoji.face.color) GTEST_SKIP() << "no colour emoji face (fonts-noto-color-emoji)";
    EXPECT_LE(emoji.height, line.runs[0].height + 1);
    EXPECT_GT(emoji.width, emoji.height / 2);
    frontend::TextPicture picture = frontend::DrawText(shaped);
    ASSERT_FALSE(picture.color.empty());
    int colored = 0;
    // Counts pixels more than half opaque whose first and third channels differ. Greys have them
    // equal, so (90, 90, 90, 255) is left out and (250, 200, 40, 255) counts.
    for (size_t i = 0; i < picture.color.size(); i += 4)
        colored += picture.color[i + 3] > 128 && picture.color[i] != picture.color[i + 2];
    EXPECT_GT(colored, emoji.height);
}

}  // namespace
