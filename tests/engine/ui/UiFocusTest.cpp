// Keyboard and gamepad steps through the UI: the focus moves by direction and in reading order,
// Submit clicks, Cancel backs out, and only the screen on top (never a covered or closed panel,
// never a control kept for the pointer) takes the focus, which a pointer player never sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

using engine::NavKey;

class UiFocusTest : public UiFixture {
  protected:
    // Two rows: a and b on top, c and the wide d below, d reaching under b.
    engine::Button* a = AddButton("a", canvasObject, 100, 700);
    engine::Button* b = AddButton("b", canvasObject, 500, 700);
    engine::Button* c = AddButton("c", canvasObject, 100, 300);
    engine::Button* d = AddButton("d", canvasObject, 450, 300, 300, 100);

    void Step(NavKey key) {
        world.input().Navigate(key);
        Frame();
    }
    std::string Focused() {
        engine::Selectable* focus = ui().navigationFocus();
        return focus ? focus->name() : "";
    }
    // A full-screen shade that takes presses, with buttons on it, hidden until opened.
    engine::GameObject* AddPanel(engine::GameObject* parent) {
        engine::GameObject* panel = AddRect("panel", parent, 0, 0, 1920, 1080);
        panel->AddComponent<engine::Image>();
        AddButton("p1", panel, 800, 500);
        AddButton("p2", panel, 800, 200);
        engine::Button* close = AddButton("close", panel, 1600, 900);
        close->SetBacksOut(true);
        close->onClick.AddListener([panel] { panel->SetActive(false); });
        panel->SetActive(false);
        return panel;
    }
};

TEST_F(UiFocusTest, DirectionsGoToTheNearestThatWayAndNextWrapsInReadingOrder) {
    struct Case {
        NavKey step;
        const char* focus;
    } walk[] = {
        {NavKey::Down, "a"},                        // the first step only shows the focus
        {NavKey::Up, "a"},                          // nothing above: it stays
        {NavKey::Right, "b"}, {NavKey::Down, "d"},  // d lies under b
        {NavKey::Left, "c"},  {NavKey::Up, "a"},   {NavKey::Next, "b"},     {NavKey::Next, "c"},
        {NavKey::Next, "d"},  {NavKey::Next, "a"}, {NavKey::Previous, "d"},
    };
    for (const Case& step : walk) {
        Step(step.step);
        EXPECT_EQ(Focused(), step.focus) << "after step " << static_cast<int>(step.step);
    }
}

TEST_F(UiFocusTest, SubmitClicksTheFocusedControlAndCancelPressesTheOneThatBacksOut) {
    std::vector<std::string> clicks;
    for (engine::Button* button : {a, b, c, d})
        button->onClick.AddListener([&clicks, button] { clicks.push_back(button->name()); });
    d->SetBacksOut(true);

    Step(NavKey::Submit);
    EXPECT_TRUE(clicks.empty()) << "the first step only shows the focus";
    EXPECT_EQ(Focused(), "a");
    Step(NavKey::Next);
    Step(NavKey::Submit);
    Step(NavKey::Cancel);
    EXPECT_EQ(clicks, (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(Focused(), "b") << "backing out does not move the focus";
}

TEST_F(UiFocusTest, OnlyTheScreenOnTopTakesTheFocusAndClosingItGivesTheFocusBack) {
    engine::GameObject* panel = AddPanel(canvasObject);
    // A closed panel's controls are not there.
    Step(NavKey::Down);
    for (int i = 0; i < 4; ++i) {
        Step(NavKey::Next);
        EXPECT_NE(Focused().front(), 'p');
    }
    Step(NavKey::Next);
    ASSERT_EQ(Focused(), "b");

    panel->SetActive(true);
    Frame();
    EXPECT_EQ(Focused(), "p1") << "the new screen's first control that does not back out";
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        Step(NavKey::Next);
        seen.push_back(Focused());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"p2", "close", "p1", "p2", "close", "p1"}))
        << "the covered buttons are out of reach";
    Step(NavKey::Cancel);
    EXPECT_FALSE(panel->activeSelf()) << "Cancel pressed the close control";
    EXPECT_EQ(Focused(), "b") << "back where the player was before the panel opened";
}

TEST_F(UiFocusTest, AHigherCanvasCoversTheOneBelow) {
    engine::GameObject* top = world.CreateObject("TopCanvas");
    top->AddComponent<engine::Canvas>()->SetSortingOrder(10);
    top->AddComponent<engine::RectTransform>();
    AddPanel(top)->SetActive(true);
    Frame();
    Step(NavKey::Down);
    EXPECT_EQ(Focused(), "p1");
    Step(NavKey::Previous);
    Step(NavKey::Previous);
    Step(NavKey::Previous);
    EXPECT_EQ(Focused(), "p1");
}

TEST_F(UiFocusTest, APointerPlayerNeverSeesTheFocusAndAPressHidesIt) {
    Click({200, 750});
    EXPECT_EQ(Focused(), "");
    Step(NavKey::Down);
    ASSERT_EQ(Focused(), "a");
    Down({1500, 100});
    EXPECT_EQ(Focused(), "") << "a press, even on nothing, hands the screen to the pointer";
    Up();
    EXPECT_EQ(Focused(), "");
}

TEST_F(UiFocusTest, ControlsKeptForThePointerAreNeverFocused) {
    int clicks = 0;
    for (engine::Button* button : {a, b, c, d}) {
        button->SetNavigable(false);
        button->onClick.AddListener([&clicks] { ++clicks; });
    }
    for (NavKey key : {NavKey::Down, NavKey::Submit, NavKey::Next, NavKey::Submit}) Step(key);
    EXPECT_EQ(Focused(), "");
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiFocusTest, ASwitchThatShowsItsOtherLookKeepsTheFocusInPlace) {
    engine::Button* off = AddButton("off", canvasObject, 100, 700);
    a->gameObject().SetActive(false);
    off->onClick.AddListener([&] {
        off->gameObject().SetActive(false);
        a->gameObject().SetActive(true);
    });
    Step(NavKey::Down);
    ASSERT_EQ(Focused(), "off");
    Step(NavKey::Submit);
    EXPECT_EQ(Focused(), "a");
}

TEST_F(UiFocusTest, LeftAndRightMoveAFocusedSliderByATenthOfItsRange) {
    engine::GameObject* object = AddRect("slider", canvasObject, 100, 900, 400, 40);
    object->AddComponent<engine::Image>();
    auto* slider = object->AddComponent<engine::Slider>();
    slider->SetMaxValue(2.f);
    slider->SetValueWithoutNotify(1.f);
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

    Step(NavKey::Down);
    ASSERT_EQ(Focused(), "slider");
    Step(NavKey::Right);
    Step(NavKey::Left);
    Step(NavKey::Left);
    EXPECT_EQ(Focused(), "slider");
    ASSERT_EQ(values.size(), 3u);
    EXPECT_FLOAT_EQ(values[0], 1.2f);
    EXPECT_FLOAT_EQ(values[2], 0.8f);
    Step(NavKey::Down);
    EXPECT_EQ(Focused(), "a");
}

TEST_F(UiFocusTest, SubmitOnATextFieldEditsItAndTheStepsEditUntilOneLeavesIt) {
    engine::GameObject* object = AddRect("field", canvasObject, 100, 900, 400, 100);
    object->AddComponent<engine::Image>();
    auto* field = object->AddComponent<engine::InputField>();
    std::vector<std::string> submitted;
    field->onSubmit.AddListener([&](const std::string& text) { submitted.push_back(text); });

    Step(NavKey::Down);
    ASSERT_EQ(Focused(), "field");
    Step(NavKey::Submit);
    ASSERT_TRUE(field->isFocused());
    world.input().Text("ab");
    Frame();
    Step(NavKey::Left);
    EXPECT_EQ(field->caretPosition(), 1) << "Left moves the caret";
    EXPECT_EQ(Focused(), "field");
    Step(NavKey::Submit);
    EXPECT_EQ(submitted, (std::vector<std::string>{"ab"}));
    EXPECT_FALSE(field->isFocused());

    Step(NavKey::Submit);
    ASSERT_TRUE(field->isFocused());
    Step(NavKey::Next);
    EXPECT_FALSE(field->isFocused()) << "Next (Tab) leaves the field";
    EXPECT_EQ(Focused(), "a");
}

}  // namespace
}  // namespace ui_test
