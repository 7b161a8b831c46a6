// A one-line text field. A click focuses it; while focused, typed text goes in at the caret and
// the editing keys act on whole code points. Submit, a press anywhere else, or the field going
// away from the screen ends the editing. Control characters and malformed UTF-8 never get in.
// The character limit counts UTF-16 code units, the measure the game's own length rules use, so
// a limit of 12 always yields a text those rules accept as at most 12 long; a character that
// would cross the limit is refused whole.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class InputField : public Selectable {
  public:
    // After every change of the text, by the player or by SetText.
    UiEvent<const std::string&> onValueChanged;
    // The player pressed Submit; onEndEdit follows.
    UiEvent<const std::string&> onSubmit;
    // Editing ended, for whatever reason.
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string_view text) { Replace(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Replace(text, false); }
    // 0 for no limit; counted in UTF-16 code units.
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);

    bool isFocused() const { return focused_; }
    // In code points from the start of the text.
    int caretPosition() const;

    // A text that shows what the field holds (its display), kept up to date by the field.
    Text* textComponent() const { return textComponent_.Get(); }
    void SetTextComponent(Text* text);

  protected:
    friend class UiSystem;
    void Focus();
    void EndFocus();
    void Type(std::string_view typed);
    void Edit(EditKey key);

  private:
    // The part of `text` that may go in: well-formed, no control characters, within `room`
    // UTF-16 units (negative: no limit).
    std::string Admissible(std::string_view text, long room) const;
    long Room() const;
    void Replace(std::string_view text, bool notify);
    void Changed(bool notify);

    std::string text_;
    size_t caret_ = 0;  // byte offset, always on a code point boundary
    int characterLimit_ = 0;
    bool focused_ = false;
    Ref<Text> textComponent_;
};

}  // namespace engine
