// A horizontal slider from minValue (left) to maxValue (right). The value always lies between
// the two (rounded when wholeNumbers is set); onValueChanged runs once for every change of it,
// whether the player drags along the slider or code calls SetValue, and not at all when the
// value stays what it was. Optional fill and handle rectangles follow the value so the renderer
// needs nothing slider-specific: the fill stretches from the left to the value, the handle sits
// on it.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Slider : public Selectable {
  public:
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // The value's place between the ends, 0..1.
    float normalizedValue() const;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    // Changing the range or the rounding brings the value into line, notifying if it moves.
    void SetMinValue(float minValue);
    void SetMaxValue(float maxValue);
    void SetWholeNumbers(bool wholeNumbers);

    void SetFillRect(RectTransform* fill);
    void SetHandleRect(RectTransform* handle);

  protected:
    void OnPointerDown(Vector2 position, const Rect& rect) override;
    void OnDrag(Vector2 position, const Rect& rect) override;

  private:
    void Set(float value, bool notify);
    float Constrain(float value) const;
    void UpdateVisuals();

    float minValue_ = 0.f;
    float maxValue_ = 1.f;
    bool wholeNumbers_ = false;
    float value_ = 0.f;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
};

}  // namespace engine
