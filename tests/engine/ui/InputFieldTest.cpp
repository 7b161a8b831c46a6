// Typing into a focused field: UTF-8 in, whole code points out, limits in UTF-16 units, and the
// ways editing ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

using engine::EditKey;

// Feeds text, edit keys and clicks to one input field and checks its text, caret, focus and
// events. The constructor builds the field and records value changes in one list, submit and end
// of editing in another. Type and Press hand over their input and then run a frame so that the
// field can take it in; FocusField must come first, as input without focus is dropped. The caret
// counts code points, while the character limit counts UTF-16 units.
class InputFieldTest : public UiFixture {
  protected:
    InputFieldTest() {
        engine::GameObject* object = AddRect("inputField", canvasObject, 100, 100, 600, 80);
        object->AddComponent<engine::Image>();
        field = object->AddComponent<engine::InputField>();
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        // Submit and end share one list, so their order can be checked too.
        field->onSubmit.AddListener(
            [this](const std::string& t) { events.push_back("submit " + t); });
        field->onEndEdit.AddListener(
            [this](const std::string& t) { events.push_back("end " + t); });
    }
    void FocusField() { Click(onField); }
    void Type(const std::string& text) {
        world.input().Text(text);
        Frame();
    }
    void Press(EditKey key) {
        world.input().Edit(key);
        Frame();
    }

    engine::InputField* field;
    Vector2 onField{200, 140};
    std::vector<std::string> changes;
    std::vector<std::string> events;
};

TEST_F(InputFieldTest, TypedTextGoesInOnlyOnceTheFieldHasFocus) {
    Type("lost");
    EXPECT_EQ(field->text(), "");
    FocusField();
    EXPECT_TRUE(field->isFocused());
    Type("Kim");
    EXPECT_EQ(field->text(), "Kim");
    // The three letters arrive together and are reported as one change. "lost" is not held back
    // for later either.
    EXPECT_EQ(changes, (std::vector<std::string>{"Kim"}));
}

TEST_F(InputFieldTest, BackspaceAndDeleteRemoveWholeCodePoints) {
    FocusField();
    Type("é😀");
    // Six bytes, two code points: the caret moves by the latter.
    EXPECT_EQ(field->caretPosition(), 2);
    Press(EditKey::Backspace);
    EXPECT_EQ(field->text(), "é");

    Type("😀x");
    Press(EditKey::Home);
    Press(EditKey::Right);   // past "é" (two bytes)
    Press(EditKey::Delete);  // the emoji (four bytes)
    EXPECT_EQ(field->text(), "éx");
    Press(EditKey::End);
    Press(EditKey::Left);
    // End puts the caret at 2 and Left at 1, so the letter goes between the other two and the
    // caret returns to 2.
    Type("ñ");
    EXPECT_EQ(field->text(), "éñx");
    EXPECT_EQ(field->caretPosition(), 2);

    // At the edges nothing happens, and nothing is reported as a change.
    size_t before = changes.size();
    Press(EditKey::Home);
    Press(EditKey::Backspace);
    Press(EditKey::End);
    Press(EditKey::Delete);
    EXPECT_EQ(field->text(), "éñx");
    EXPECT_EQ(changes.size(), before);
}

TEST_F(InputFieldTest, TheLimitCountsUtf16UnitsAndRefusesACharacterWhole) {
    field->SetCharacterLimit(4);
    FocusField();
    Type("ab😀");  // 2 + 2 units: fits exactly
    EXPECT_EQ(field->text(), "ab😀");
    Type("c");
    EXPECT_EQ(field->text(), "ab😀");
    // Takes away the emoji's two units at once, leaving "ab" and room for two more.
    Press(EditKey::Backspace);
    Type("c😀");  // "c" fits, the emoji would make 5
    // Characters are judged one by one: "c" is kept although the rest of the same input is
    // refused.
    EXPECT_EQ(field->text(), "abc");

    field->SetText("PLAYER#4071");  // text set by code obeys the limit too
    EXPECT_EQ(field->text(), "PLAY");
}

TEST_F(InputFieldTest, ControlCharactersAndMalformedBytesNeverGetIn) {
    engine::ClearRecentLog();
    FocusField();
    // The bad bytes are a lead byte followed by "d" instead of a continuation, an encoded
    // surrogate, and a four-byte character cut short. The "d" must survive. The literals are split
    // because "d" and "e" are hex digits and would be read as part of the escape before them.
    Type(std::string("a\nb\tc") + "\xC3" + "d" + "\xED\xA0\x80" + "e" + "\xF0\x9F\x98");

    EXPECT_EQ(field->text(), "abcde");
    bool logged = false;
    for (const std::string& line : engine::RecentLogLines())
        logged |= line.find("malformed UTF-8") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(InputFieldTest, SubmitEndsEditingWithTheText) {
    FocusField();
    Type("Ana");
    Press(EditKey::Submit);

    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(events, (std::vector<std::string>{"submit Ana", "end Ana"}));
    Type("more");
    EXPECT_EQ(field->text(), "Ana");
}

TEST_F(InputFieldTest, PressingElsewhereOrHidingTheFieldEndsEditing) {
    FocusField();
    Type("Bo");
    // The field spans 100 to 700 across and 100 to 180 up, so this lands well outside it.
    Click({1500, 900});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(events, (std::vector<std::string>{"end Bo"}));

    FocusField();
    // The field is hidden before "x" is typed, so the letter must not get in; the last event still
    // carries "Bo".
    field->gameObject().SetActive(false);
    Type("x");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(events, (std::vector<std::string>{"end Bo", "end Bo"}));
}

TEST_F(InputFieldTest, TheDisplayTextShowsWhatTheFieldHolds) {
    engine::GameObject* display = AddRect("displayText", &field->gameObject(), 0, 0, 600, 80);
    auto* text = display->AddComponent<engine::Text>();
    field->SetTextComponent(text);
    FocusField();
    Type("Zoë");
    EXPECT_EQ(text->text(), "Zoë");
    // The display must follow this call as well, or it would go on showing the old name.
    field->SetTextWithoutNotify("");
    EXPECT_EQ(text->text(), "");
}

}  // namespace
}  // namespace ui_test
