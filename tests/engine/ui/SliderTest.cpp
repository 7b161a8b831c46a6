// Slider values and their notifications, by code and by dragging.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

class SliderTest : public UiFixture {
  protected:
    SliderTest() {
        // 1000 pixels wide from x = 100, so x = 100 + 1000 t is the fraction t.
        engine::GameObject* object = AddRect("musicSlider", canvasObject, 100, 100, 1000, 40);
        slider = object->AddComponent<engine::Slider>();
        slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    }
    engine::Slider* slider;
    std::vector<float> heard;
};

TEST_F(SliderTest, CodeChangesNotifyOnceAndTheSameValueNotAtAll) {
    slider->SetValue(0.6f);
    slider->SetValue(0.6f);
    slider->SetValue(2.f);  // clamped to 1
    slider->SetValue(1.f);  // already 1
    slider->SetValueWithoutNotify(0.3f);
    slider->SetValue(0.3f);

    EXPECT_EQ(heard, (std::vector<float>{0.6f, 1.f}));
    EXPECT_FLOAT_EQ(slider->value(), 0.3f);
}

TEST_F(SliderTest, RangeAndWholeNumbersConstrainTheValue) {
    slider->SetMaxValue(10.f);
    slider->SetWholeNumbers(true);
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3.f);
    slider->SetValue(3.2f);  // rounds to the value it has
    slider->SetMinValue(5.f);
    EXPECT_FLOAT_EQ(slider->value(), 5.f);
    EXPECT_EQ(heard, (std::vector<float>{3.f, 5.f}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.f);
}

TEST_F(SliderTest, DraggingSetsTheValueUnderThePointer) {
    Down({350, 120});
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    MoveTo({850, 120});
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    Frame();              // held still: nothing new
    MoveTo({5000, 120});  // past the end, off the slider: still dragging, pinned to the end
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    Up();
    MoveTo({100, 120});  // released: no more drag

    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.75f, 1.f}));
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
    engine::GameObject* fill = AddRect("fill", &slider->gameObject(), 0, 0, 0, 0);
    engine::GameObject* handle = AddRect("handle", &slider->gameObject(), 0, 0, 20, 40);
    auto* fillRect = fill->GetComponent<engine::RectTransform>();
    auto* handleRect = handle->GetComponent<engine::RectTransform>();
    fillRect->SetAnchorMax({0, 1});
    slider->SetFillRect(fillRect);
    slider->SetHandleRect(handleRect);

    slider->SetValue(0.4f);

    EXPECT_FLOAT_EQ(fillRect->ScreenRect().width, 400.f);
    EXPECT_FLOAT_EQ(handleRect->ScreenRect().x, 100.f + 400.f);
}

}  // namespace
}  // namespace ui_test
