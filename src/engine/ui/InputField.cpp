/*
 * Keeps a line of UTF-8 text, a byte-offset caret and a display Text in step. Whole-text changes
 * go through Replace and typed text through Type; both filter with Admissible, and every change of
 * the text ends in Changed, which updates the display before listeners run. Type and Edit do not
 * check focused_, so their caller decides which field receives input.
 */
#include "engine/ui/InputField.h"

#include "engine/app/Log.h"
#include "engine/ui/Utf8.h"

namespace engine {

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    // A text already over a new, lower limit is cut back the way typing would have refused it.
    if (characterLimit_ > 0 && Utf8::Utf16Length(text_) > static_cast<size_t>(characterLimit_))
        Replace(text_, true);
}

int InputField::caretPosition() const {
    // With the caret after "éa", caret_ is 3 bytes and the result is 2.
    return static_cast<int>(Utf8::CodePointCount(std::string_view(text_).substr(0, caret_)));
}

void InputField::SetTextComponent(Text* text) {
    textComponent_ = text;
    if (text) text->SetText(text_);
}

// Units left under the limit, or -1 for no limit. A full field gives 0, which Admissible treats as
// a real limit, so Type then accepts nothing.
long InputField::Room() const {
    if (characterLimit_ == 0) return -1;
    return static_cast<long>(characterLimit_) - static_cast<long>(Utf8::Utf16Length(text_));
}

std::string InputField::Admissible(std::string_view text, long room) const {
    std::string accepted;
    size_t dropped = 0;
    size_t offset = 0;
    char32_t cp;
    while (offset < text.size()) {
        size_t start = offset;
        // Decode has to move offset on even when it fails, or this loop would not end.
        if (!Utf8::Decode(text, offset, cp)) {
            ++dropped;
            continue;
        }
        if (cp < 0x20 || cp == 0x7F) continue;  // one line: no newlines, tabs or other controls
        if (room >= 0) {
            long units = static_cast<long>(Utf8::Utf16Units(cp));
            // Stops instead of skipping, so nothing after the refused character gets in. With room
            // 2, a one-unit letter leaves 1; a two-unit character then ends the loop, even if
            // another letter follows.
            if (units > room) break;
            room -= units;
        }
        accepted.append(text.substr(start, offset - start));
    }
    if (dropped > 0)
        EngineLog().warn("InputField '{}': dropped {} byte(s) of malformed UTF-8", name(), dropped);
    return accepted;
}

void InputField::Replace(std::string_view text, bool notify) {
    // The result is a separate string, so SetCharacterLimit can pass text_ itself.
    std::string accepted = Admissible(text, characterLimit_ == 0 ? -1 : characterLimit_);
    // Compares after filtering: setting "a\nb" on a field holding "ab" changes nothing, leaves the
    // caret alone and runs no listener.
    if (accepted == text_) return;
    text_ = std::move(accepted);
    caret_ = text_.size();
    Changed(notify);
}

void InputField::Changed(bool notify) {
    if (Text* display = textComponent_.Get()) display->SetText(text_);
    if (notify) onValueChanged.Invoke(name(), text_);
}

void InputField::Focus() {
    if (focused_) return;
    focused_ = true;
    caret_ = text_.size();
}

void InputField::EndFocus() {
    if (!focused_) return;
    // Cleared before the event, so a listener sees the field unfocused and a nested EndFocus
    // returns at once.
    focused_ = false;
    onEndEdit.Invoke(name(), text_);
}

void InputField::Type(std::string_view typed) {
    if (typed.empty()) return;
    std::string accepted = Admissible(typed, Room());
    if (accepted.empty()) return;
    text_.insert(caret_, accepted);
    caret_ += accepted.size();
    Changed(true);
}

void InputField::Edit(EditKey key) {
    switch (key) {
        case EditKey::Backspace: {
            if (caret_ == 0) return;
            size_t start = Utf8::PreviousBoundary(text_, caret_);
            text_.erase(start, caret_ - start);
            caret_ = start;
            Changed(true);
            return;
        }
        case EditKey::Delete: {
            // At the end there is nothing to delete, so no change is announced.
            if (caret_ >= text_.size()) return;
            size_t end = Utf8::NextBoundary(text_, caret_);
            text_.erase(caret_, end - caret_);
            Changed(true);
            return;
        }
        case EditKey::Left:
            caret_ = Utf8::PreviousBoundary(text_, caret_);
            return;
        case EditKey::Right:
            caret_ = Utf8::NextBoundary(text_, caret_);
            return;
        case EditKey::Home:
            caret_ = 0;
            return;
        case EditKey::End:
            caret_ = text_.size();
            return;
        case EditKey::Submit:
            // The UiSystem ends the editing around it.
            onSubmit.Invoke(name(), text_);
            return;
    }
}

}  // namespace engine
