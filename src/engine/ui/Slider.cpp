/*
 * Turns pointer positions and setter calls into one constrained value and places the fill and
 * handle by it. Value, range and rounding changes all meet in Set, which stores a differing value,
 * moves the visuals and only then notifies.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::normalizedValue() const {
    return Math::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetMinValue(float minValue) {
    minValue_ = minValue;
    Set(value_, true);
}

void Slider::SetMaxValue(float maxValue) {
    maxValue_ = maxValue;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
    wholeNumbers_ = wholeNumbers;
    Set(value_, true);
}

void Slider::SetFillRect(RectTransform* fill) {
    fillRect_ = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    handleRect_ = handle;
    UpdateVisuals();
}

float Slider::Constrain(float value) const {
    // Keeps the present value for NaN, so Set sees no change.
    if (std::isnan(value)) return value_;
    // The ends may be in reverse order, while std::clamp needs low <= high.
    float low = std::min(minValue_, maxValue_);
    float high = std::max(minValue_, maxValue_);
    value = std::clamp(value, low, high);
    if (wholeNumbers_) value = std::round(value);
    return value;
}

void Slider::Set(float value, bool notify) {
    float constrained = Constrain(value);
    // Compares after rounding: with whole numbers, dragging from 3.2 to 3.4 stays at 3 and
    // notifies nobody.
    if (constrained == value_) return;
    value_ = constrained;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(name(), value_);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (RectTransform* fill = fillRect_.Get()) {
        // Only the horizontal anchors follow the value; the vertical ones keep their setting.
        fill->SetAnchorMin({0.f, fill->anchorMin().y});
        fill->SetAnchorMax({t, fill->anchorMax().y});
    }
    if (RectTransform* handle = handleRect_.Get()) {
        handle->SetAnchorMin({t, handle->anchorMin().y});
        handle->SetAnchorMax({t, handle->anchorMax().y});
    }
}

void Slider::OnPointerDown(Vector2 position, const Rect& rect) {
    OnDrag(position, rect);
}

void Slider::OnDrag(Vector2 position, const Rect& rect) {
    // Avoids dividing by a zero width.
    if (rect.width <= 0.f) return;
    float t = Math::Clamp01((position.x - rect.x) / rect.width);
    // With rect x 100 and width 200, a pointer at 150 gives t = 0.25, or 2.5 on a 0 to 10 range.
    SetValue(Math::LerpUnclamped(minValue_, maxValue_, t));
}

}  // namespace engine
