// A window stepped frame by frame: typing reaches the focused text field through SDL's text
// events, a pressed button looks pressed, a texture repainted by code shows on the next frame,
// and the render scale sizes the off-screen picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "WindowHarness.h"
#include "Xvfb.h"
#include "engine/app/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;
using frontend_test::WindowHarness;
using frontend_test::Xvfb;

class WindowFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!xvfb.ok()) GTEST_SKIP() << "no virtual display: " << xvfb.error();
        harness = std::make_unique<WindowHarness>(xvfb);
        ASSERT_NE(harness->window, nullptr);
        canvas = world().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
    }
    World& world() { return harness->world; }

    // A widget whose rectangle is (x, y, width, height) in reference pixels from the
    // bottom-left; on the 1280 x 720 window one reference pixel is two thirds of a pixel.
    GameObject* Widget(const char* name, float x, float y, float width, float height) {
        GameObject* object = world().CreateObject(name, &canvas->transform());
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchorMin({0.f, 0.f});
        rect->SetAnchorMax({0.f, 0.f});
        rect->SetPivot({0.f, 0.f});
        rect->SetAnchoredPosition({x, y});
        rect->SetSizeDelta({width, height});
        return object;
    }

    // A text field of 720 x 120 reference pixels whose centre is the window's (640, 347).
    InputField* NameField() {
        GameObject* object = Widget("nameField", 600.f, 500.f, 720.f, 120.f);
        object->AddComponent<Image>();
        auto* field = object->AddComponent<InputField>();
        GameObject* label = world().CreateObject("nameText", &object->transform());
        auto* labelRect = label->AddComponent<RectTransform>();
        labelRect->SetAnchorMin({0.f, 0.f});
        labelRect->SetAnchorMax({1.f, 1.f});
        labelRect->SetSizeDelta({0.f, 0.f});
        auto* text = label->AddComponent<Text>();
        text->SetColor({0.1f, 0.1f, 0.2f, 1.f});
        field->SetTextComponent(text);
        return field;
    }
    void Click(int x, int y) {
        harness->MouseButton(SDL_MOUSEBUTTONDOWN, x, y);
        harness->MouseButton(SDL_MOUSEBUTTONUP, x, y);
        harness->Step(3);
    }
    // The window column the caret blinks at in the field: the pixels that change over a blink.
    double CaretColumn() {
        std::vector<int> darkest(480 * 35, 255), lightest(480 * 35, 0);
        // A third of a second apart, shorter than a phase of the blink: both phases are seen.
        for (int k = 0; k < 5; ++k) {
            frontend_test::Pixels shot = harness->Shot();
            for (int y = 0; y < 35; ++y)
                for (int x = 0; x < 480; ++x) {
                    int red = shot.At(400 + x, 330 + y)[0];
                    darkest[y * 480 + x] = std::min(darkest[y * 480 + x], red);
                    lightest[y * 480 + x] = std::max(lightest[y * 480 + x], red);
                }
            world().Frame(19.0 / 60.0);  // no need to draw the frames between
        }
        double sum = 0;
        int count = 0;
        for (int y = 0; y < 35; ++y)
            for (int x = 0; x < 480; ++x)
                if (lightest[y * 480 + x] - darkest[y * 480 + x] > 100) sum += 400 + x, ++count;
        return count > 0 ? sum / count : -1.0;
    }

    Xvfb xvfb;
    std::unique_ptr<WindowHarness> harness;
    GameObject* canvas = nullptr;
};

TEST_F(WindowFrameTest, TypingGoesIntoTheFocusedField) {
    InputField* field = NameField();
    // Dark pixels in the middle of the empty field: only the caret can make them.
    auto caretPixels = [&] {
        frontend_test::Pixels shot = harness->Shot();
        int dark = 0;
        for (int y = 330; y < 365; ++y)
            for (int x = 630; x < 650; ++x) dark += shot.At(x, y)[0] < 100;
        return dark;
    };
    harness->Step();
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no field has the focus yet";
    EXPECT_EQ(caretPixels(), 0);

    Click(640, 347);
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(SDL_IsTextInputActive());
    int caret = 0;
    // It blinks: look over a whole blink.
    for (int frame = 0; frame < 70; frame += 5) {
        caret = std::max(caret, caretPixels());
        harness->Step(4);
    }
    EXPECT_GT(caret, 20) << "no caret in the focused field";

    harness->TypeText("Zoë");
    harness->Step();
    EXPECT_EQ(field->text(), "Zoë");
    harness->Key(SDLK_BACKSPACE);
    harness->Step();
    EXPECT_EQ(field->text(), "Zo");

    Click(50, 50);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

// The caret stands after the last letter typed: at the right of a Latin name, at the left of a
// Hebrew one, whose first letter is at the right; Home takes it before the first letter. The
// names are centred on the window's column 640.
TEST_F(WindowFrameTest, TheCaretFollowsTheDirectionOfTheName) {
    InputField* field = NameField();
    Click(640, 347);
    ASSERT_TRUE(field->isFocused());
    harness->TypeText("Zoe Smith");
    harness->Step();
    EXPECT_GT(CaretColumn(), 670);

    field->SetText("");
    const std::string name = "\u05D3\u05E0\u05D9\u05D0\u05DC \u05DB\u05D4\u05DF";
    harness->TypeText(name.c_str());
    harness->Step();
    ASSERT_EQ(field->caretPosition(), 9);
    EXPECT_LT(CaretColumn(), 610);
    harness->Key(SDLK_HOME);
    harness->Step();
    EXPECT_GT(CaretColumn(), 670);
    harness->Key(SDLK_END);
    harness->Key(SDLK_BACKSPACE);
    harness->Step();
    EXPECT_EQ(field->text(), name.substr(0, name.size() - 2)) << "the last letter typed goes";
}

TEST_F(WindowFrameTest, APressedButtonIsDarkerAndADisabledOneGreyed) {
    GameObject* pressed = Widget("buttonPlay", 0.f, 0.f, 600.f, 300.f);
    pressed->AddComponent<Image>()->SetColor({0.2f, 0.8f, 0.3f, 1.f});
    pressed->AddComponent<Button>();
    GameObject* off = Widget("buttonShop", 900.f, 0.f, 600.f, 300.f);
    off->AddComponent<Image>()->SetColor({0.2f, 0.8f, 0.3f, 1.f});
    off->AddComponent<Button>()->SetInteractable(false);

    frontend_test::Pixels before = harness->Shot();
    // Hold the press on the first button (its middle: (300, 150) reference, (200, 620) points).
    harness->MouseButton(SDL_MOUSEBUTTONDOWN, 200, 620);
    harness->Step(2);
    frontend_test::Pixels held = harness->Shot();

    auto normal = before.At(200, 620), down = held.At(200, 620), greyed = before.At(800, 620);
    EXPECT_LT(down[1], normal[1] - 30) << "a pressed button darkens";
    EXPECT_LT(greyed[1] - greyed[0], normal[1] - normal[0] - 60)
        << "a disabled one loses its colour";
}

TEST_F(WindowFrameTest, ARepaintedTextureShowsOnTheNextFrame) {
    GameObject* cameraObject = world().CreateObject("Camera");
    cameraObject->AddComponent<Camera>();
    GameObject* wall = world().CreateObject("Wall");
    wall->transform().SetPosition({0.f, 0.f, 5.f});
    wall->transform().SetLocalScale({20.f, 20.f, 1.f});
    auto* renderer = wall->AddComponent<MeshRenderer>();
    renderer->SetMesh(std::make_shared<const Mesh>(Mesh::Quad()));
    auto texture = Texture::Create("paint", 4, 4, {220, 30, 30, 255});
    auto material = std::make_shared<Material>("Paint", Vector4(1.f), "Unlit");
    material->SetMainTexture(texture);
    renderer->SetSharedMaterial(material);

    auto red = harness->Shot().At(640, 360);
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[2], 60);
    texture->Fill({30, 30, 220, 255});
    auto blue = harness->Shot().At(640, 360);
    EXPECT_LT(blue[0], 60);
    EXPECT_GT(blue[2], 200);
}

TEST_F(WindowFrameTest, ABrokenMeshIsReportedAndSkipped) {
    world().CreateObject("Camera")->AddComponent<Camera>();
    Mesh broken;
    broken.name = "Broken";
    broken.positions = {{0.f, 0.f, 5.f}, {1.f, 0.f, 5.f}, {0.f, 1.f, 5.f}};
    broken.normals.assign(3, {0.f, 0.f, -1.f});
    broken.uvs.assign(3, {0.f, 0.f});
    broken.indices = {0, 1, 99};
    auto* renderer = world().CreateObject("Broken")->AddComponent<MeshRenderer>();
    renderer->SetMesh(std::make_shared<const Mesh>(broken));
    renderer->SetSharedMaterial(std::make_shared<Material>("Plain"));
    engine::ClearRecentLog();
    harness->Step(2);
    bool reported = false;
    for (const std::string& line : engine::RecentLogLines())
        reported |= line.find("Not drawing mesh 'Broken'") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(harness->stats.scene.triangles, 0);
}

TEST_F(WindowFrameTest, RenderScaleSizesTheScenePicture) {
    world().CreateObject("Camera")->AddComponent<Camera>();
    auto& buffers = world().Module<RenderSystem>().buffers();
    struct Case {
        float scale;
        int width, height;
    };
    for (const Case& c : {Case{1.f, 1280, 720}, Case{0.7f, 896, 504}, Case{0.5f, 640, 360}}) {
        buffers.ResizeBuffers(c.scale, c.scale);
        harness->Step();
        EXPECT_EQ(harness->stats.sceneWidth, c.width) << c.scale;
        EXPECT_EQ(harness->stats.sceneHeight, c.height) << c.scale;
    }
}

}  // namespace
