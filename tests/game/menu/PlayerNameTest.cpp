// The name panel: which names it takes (lengths in UTF-16 code units), what it stores, and the
// generated name when the first start is cancelled.
#include <gtest/gtest.h>

#include <regex>

#include "engine/ui/InputField.h"
#include "game/menu/CreatorPlayername.h"
#include "game/menu/MenuFixture.h"

using namespace game;

// Checks the length rule directly through CreatorPlayername::IsAcceptedName, then the panel that
// applies it in the running menu. The panel tests type through the world's input, press a button
// and read the outcome from PlayerProfile: NamePlayer holds the name, and "OK" in FirstPlayername
// keeps the panel closed at the next start. A second StartMenu within a test builds a new world on
// the same profile.
TEST(PlayerNameLength, CountsUtf16CodeUnitsFromThreeToTwelve) {
    struct Case {
        const char* name;
        bool accepted;
    };
    // Both limits are inclusive, and blanks count like other characters. In the escaped names the
    // final x also ends the hex escape; a letter from a to f there would be read as part of it.
    const Case cases[] = {
        {"Jo", false},
        {"Joe", true},
        {"Twelve chars", true},
        {"Thirteen char", false},
        {"   ", true},
        {"Zoë", true},                        // three characters, four bytes
        {"Ærøskøbing", true},                 // ten characters, fifteen bytes
        {"\xF0\x9F\x90\xA6", false},          // one bird emoji: two units
        {"\xF0\x9F\x90\xA6x", true},          // three units
        {"\xE9\xB3\xA5\xE9\xB3\xA5", false},  // two CJK characters: two units, six bytes
        {"\xF0\x9F\x90\xA6\xF0\x9F\x90\xA6\xF0\x9F\x90\xA6\xF0\x9F\x90\xA6\xF0\x9F\x90\xA6"
         "\xF0\x9F\x90\xA6",
         true},  // six emoji: twelve units
        {"\xF0\x9F\x90\xA6\xF0\x9F\x90\xA6\xF0\x9F\x90\xA6\xF0\x9F\x90\xA6\xF0\x9F\x90\xA6"
         "\xF0\x9F\x90\xA6x",
         false},  // thirteen units
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreatorPlayername::IsAcceptedName(c.name), c.accepted) << c.name;
}

namespace {

class NamePanel : public testing_support::MenuFixture {
  protected:
    // The click gives the field the focus, so it must come before the text. Typing adds to what
    // the field already holds.
    void Type(const std::string& text) {
        Click("inputField");
        world->input().Text(text);
        Frames(1);
    }
    engine::InputField* Field() { return Object("inputField")->GetComponent<engine::InputField>(); }
};

}  // namespace

TEST_F(NamePanel, AValidNameIsStoredExactlyAsTypedAndShown) {
    StartMenu();
    ASSERT_TRUE(Visible("panelEnterName"));
    // The outer blanks are kept and counted: 2 + 3 + 1 + 2 + 1 = 9 units.
    Type("  Zoë 🐦 ");
    Click("buttonSubmit");
    EXPECT_FALSE(Visible("panelEnterName"));
    EXPECT_EQ(PlayerProfile::GetString("NamePlayer"), "  Zoë 🐦 ");
    EXPECT_EQ(PlayerProfile::GetString("FirstPlayername"), "OK");
    EXPECT_EQ(TextOf("namePlayerText"), "  Zoë 🐦 ");
    StartMenu();
    EXPECT_FALSE(Visible("panelEnterName")) << "a named player is not asked again";
}

TEST_F(NamePanel, ATooShortNameKeepsThePanelOpenAndStoresNothing) {
    StartMenu();
    Type("Al");
    Click("buttonSubmit");
    EXPECT_TRUE(Visible("panelEnterName"));
    EXPECT_EQ(PlayerProfile::GetString("NamePlayer"), "");
    EXPECT_EQ(PlayerProfile::GetString("FirstPlayername"), "");
    // The refused text is still in the field, so one more letter makes "Ali", three units.
    Type("i");
    Click("buttonSubmit");
    EXPECT_EQ(PlayerProfile::GetString("NamePlayer"), "Ali");
}

TEST_F(NamePanel, TheFieldTakesNoMoreThanTwelveUnits) {
    StartMenu();
    // 11 + 2 would be 13 units, so the emoji is refused whole and not cut to half a surrogate
    // pair. One unit stays free, which the L below takes before the M is refused.
    Type("ABCDEFGHIJK\xF0\x9F\x90\xA6");  // eleven letters and a two-unit emoji
    EXPECT_EQ(Field()->text(), "ABCDEFGHIJK");
    Type("LM");
    EXPECT_EQ(Field()->text(), "ABCDEFGHIJKL");
    Click("buttonSubmit");
    EXPECT_EQ(PlayerProfile::GetString("NamePlayer"), "ABCDEFGHIJKL");
}

TEST_F(NamePanel, CancellingTheFirstTimeGivesAGeneratedNameThatLaterCancelsKeep) {
    StartMenu();
    Click("buttonCancel");
    EXPECT_FALSE(Visible("panelEnterName"));
    std::string name = PlayerProfile::GetString("NamePlayer");
    std::smatch match;
    // The number runs from 0 to 99999 and has no leading zeros.
    ASSERT_TRUE(std::regex_match(name, match, std::regex("PLAYER#(0|[1-9][0-9]{0,4})"))) << name;
    EXPECT_EQ(TextOf("namePlayerText"), name);
    EXPECT_EQ(PlayerProfile::GetString("FirstPlayername"), "OK");

    StartMenu();
    EXPECT_FALSE(Visible("panelEnterName"));
    // Two objects differ by the case of one letter: clicking PanelEnterName opens the panel, which
    // is panelEnterName.
    Click("PanelEnterName");
    ASSERT_TRUE(Visible("panelEnterName"));
    Type("Kim");
    Click("buttonCancel");
    EXPECT_EQ(PlayerProfile::GetString("NamePlayer"), name);
    Click("PanelEnterName");
    Click("buttonSubmit");
    EXPECT_EQ(PlayerProfile::GetString("NamePlayer"), "Kim")
        << "the text typed before is still there";
}

TEST_F(NamePanel, ANameLosesOverridesAndIsolatesBeforeItIsStored) {
    StartMenu();
    Type("Zo\u202E\u00EB\u2066");
    Click("buttonSubmit");
    EXPECT_EQ(PlayerProfile::GetString("NamePlayer"), "Zo\u00EB");
}
