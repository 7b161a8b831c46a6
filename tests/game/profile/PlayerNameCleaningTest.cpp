// A name keeps every script's letters and marks and loses what would break the line it is shown
// on: controls, line breaks, bidirectional overrides and isolates, bytes that are not UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "game/profile/PlayerName.h"

TEST(PlayerNameCleaning, KeepsEveryScriptAndDropsWhatBreaksTheLine) {
    struct Case {
        std::string name;
        std::string shown;
    };
    std::string sixtyBreaks(60, '\n');
    const Case cases[] = {
        {"Zoë Ærøskøbing", "Zoë Ærøskøbing"},
        {"नमस्ते", "नमस्ते"},  // Devanagari with vowel signs and a virama
        {"عصفور", "عصفور"},
        {"참새", "참새"},
        {"小鸟", "小鸟"},
        {"🐦 Bird 👩‍🚀", "🐦 Bird 👩‍🚀"},  // a joined emoji keeps its joiner
        {"Mal" + sixtyBreaks + "lory", "Mallory"},
        {"\u202Eyrollam", "yrollam"},
        {"a\u202Ab\u202Bc\u202Cd\u202De", "abcde"},
        {"a\u2066b\u2067c\u2068d\u2069", "abcd"},
        {"line\u2028para\u2029end", "lineparaend"},
        {"tab\tcr\rnul" + std::string(1, '\0') + "del\x7F", "tabcrnuldel"},
        {"c1\u0085\u009B", "c1"},
        {"bad\xC3(\xFF\xED\xA0\x80", "bad("},  // a broken pair, a stray byte, a surrogate
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(game::CleanPlayerName(c.name), c.shown) << c.name;
}
