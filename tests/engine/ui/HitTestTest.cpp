// Which widget the pointer lands on when several lie under it.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

// Checks which button, if any, a screen point reaches when widgets overlap. HandlerNameAt names
// the object that would handle a press there, or gives an empty string if there is none. The
// shared point lies inside the buttons placed at (100, 100), so the tests vary what lies above
// them: sibling order, hidden or disabled widgets, raycast flags and the order of canvases.
class HitTestTest : public UiFixture {
  protected:
    Vector2 point{150, 150};
};

TEST_F(HitTestTest, LaterSiblingsLieOnTop) {
    AddButton("first", canvasObject, 100, 100);
    AddButton("second", canvasObject, 120, 120);
    EXPECT_EQ(HandlerNameAt(point), "second");
    // Only where they overlap: the first still shows around the second.
    EXPECT_EQ(HandlerNameAt({105, 105}), "first");

    int firstClicks = 0;
    world.Find("first")->GetComponent<engine::Button>()->onClick.AddListener(
        [&] { ++firstClicks; });
    Click(point);
    // The click goes to the top button alone and is not passed on to the one beneath.
    EXPECT_EQ(firstClicks, 0);
}

TEST_F(HitTestTest, AHiddenPanelNeitherCatchesNorBlocks) {
    AddButton("below", canvasObject, 100, 100);
    engine::GameObject* panel = AddRect("pausePanel", canvasObject, 0, 0, 1920, 1080);
    panel->AddComponent<engine::Image>();
    AddButton("onPanel", panel, 100, 100);

    EXPECT_EQ(HandlerNameAt(point), "onPanel");
    // Hiding the panel must also take out its child button, or "onPanel" would still be found.
    panel->SetActive(false);
    EXPECT_EQ(HandlerNameAt(point), "below");
}

TEST_F(HitTestTest, ImagesBlockOnlyWhenTheyAreEnabledRaycastTargets) {
    AddButton("below", canvasObject, 100, 100);
    engine::GameObject* fade = AddRect("bgTranstation", canvasObject, 0, 0, 1920, 1080);
    auto* image = fade->AddComponent<engine::Image>();
    image->SetColor({0, 0, 0, 0});  // fully transparent still blocks

    EXPECT_EQ(HandlerNameAt(point), "");
    // The empty name above means blocked, not missed: the ray stops at the image, which has no
    // button to press.
    EXPECT_EQ(ui().Raycast(point).target, fade->GetComponent<engine::RectTransform>());
    image->SetEnabled(false);
    EXPECT_EQ(HandlerNameAt(point), "below");
    // Enabled again, so that the raycast flag alone explains the next result.
    image->SetEnabled(true);
    image->SetRaycastTarget(false);
    EXPECT_EQ(HandlerNameAt(point), "below");
}

TEST_F(HitTestTest, ALabelOrIconOnAButtonPressesTheButton) {
    engine::Button* button = AddButton("buttonStart", canvasObject, 100, 100, 400, 200);
    // The label covers the whole button, so the pointer meets it first and the press has to pass
    // up to the parent.
    engine::GameObject* label = AddRect("label", &button->gameObject(), 0, 0, 400, 200);
    label->AddComponent<engine::Text>()->SetText("START");
    engine::GameObject* icon = AddRect("icon", &button->gameObject(), 300, 100, 50, 50);
    icon->AddComponent<engine::Image>();

    EXPECT_EQ(HandlerNameAt({150, 150}), "buttonStart");
    // The icon starts at (100 + 300, 100 + 100) and is 50 wide and high, so (420, 220) falls on
    // it.
    EXPECT_EQ(HandlerNameAt({420, 220}), "buttonStart");
}

TEST_F(HitTestTest, CanvasesStackBySortingOrderNotCreationOrder) {
    AddButton("onMain", canvasObject, 100, 100);
    // The main canvas was created first, so only its sorting order can put it above the later one.
    canvas->SetSortingOrder(10);
    engine::GameObject* hudObject = world.CreateObject("HudCanvas");
    hudObject->AddComponent<engine::Canvas>();
    AddButton("onHud", hudObject, 100, 100);

    EXPECT_EQ(HandlerNameAt(point), "onMain");
    canvas->SetSortingOrder(-1);
    EXPECT_EQ(HandlerNameAt(point), "onHud");
    // A disabled canvas shows nothing and catches nothing.
    hudObject->GetComponent<engine::Canvas>()->SetEnabled(false);
    EXPECT_EQ(HandlerNameAt(point), "onMain");
}

TEST_F(HitTestTest, WorldSpaceCanvasesAreNotPointedAt) {
    engine::GameObject* label = world.CreateObject("NameCanvas");
    label->AddComponent<engine::Canvas>()->SetRenderMode(engine::Canvas::RenderMode::WorldSpace);
    // Canvas and button are made large enough to cover the point, so size cannot be the reason it
    // finds nothing.
    label->AddComponent<engine::RectTransform>()->SetSizeDelta({4000, 4000});
    AddButton("inWorld", label, 0, 0, 4000, 4000);

    EXPECT_EQ(HandlerNameAt(point), "");
}

}  // namespace
}  // namespace ui_test
