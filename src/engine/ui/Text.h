// A line (or block) of UTF-8 text drawn inside its RectTransform. The font size is in reference
// pixels and scales with the canvas; an empty font name means the frontend's default font.
// Texts never catch the pointer: a button's label leaves the press to the button.
//
// A text always fits its rectangle: it wraps between words at the rectangle's width, and one
// that would still not fit is drawn at the largest smaller size that does, so a long name or a
// big number stays on its line. It reads in the order its script does (right to left for Hebrew
// and Arabic) whatever the anchor.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Behaviour {
  public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    // Linear RGBA, 0..1.
    const Vector4& color() const { return color_; }
    void SetColor(const Vector4& color) { color_ = color; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
    const std::string& fontName() const { return fontName_; }
    void SetFontName(std::string name) { fontName_ = std::move(name); }

  private:
    std::string text_;
    int fontSize_ = 32;
    Vector4 color_{1.f, 1.f, 1.f, 1.f};
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    std::string fontName_;
};

}  // namespace engine
