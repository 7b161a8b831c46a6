// A world with one full-screen canvas on a 1920 x 1080 screen (one pixel per reference pixel),
// and helpers that place widgets by their bottom-left corner and drive the pointer frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace ui_test {

using engine::Vector2;

class UiFixture : public ::testing::Test {
  protected:
    UiFixture() {
        world.input().SetScreenSize(1920, 1080);
        canvasObject = world.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvasObject->AddComponent<engine::RectTransform>();
    }

    // A UI object whose rectangle is (x, y, width, height) in its parent's reference pixels.
    engine::GameObject* AddRect(const std::string& name, engine::GameObject* parent, float x,
                                float y, float width, float height) {
        engine::GameObject* object = world.CreateObject(name, &parent->transform());
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->SetAnchorMin({0.f, 0.f});
        rect->SetAnchorMax({0.f, 0.f});
        rect->SetPivot({0.f, 0.f});
        rect->SetAnchoredPosition({x, y});
        rect->SetSizeDelta({width, height});
        return object;
    }

    engine::Button* AddButton(const std::string& name, engine::GameObject* parent, float x, float y,
                              float width = 200.f, float height = 100.f) {
        engine::GameObject* object = AddRect(name, parent, x, y, width, height);
        object->AddComponent<engine::Image>();
        return object->AddComponent<engine::Button>();
    }

    void Frame() { world.Frame(1.0 / 60.0); }
    void Down(Vector2 at) {
        world.input().PointerDown(at);
        Frame();
    }
    void MoveTo(Vector2 at) {
        world.input().PointerMove(at);
        Frame();
    }
    void Up() {
        world.input().PointerUp();
        Frame();
    }
    void Click(Vector2 at) {
        Down(at);
        Up();
    }

    engine::UiSystem& ui() { return world.Module<engine::UiSystem>(); }
    std::string HandlerNameAt(Vector2 at) {
        engine::Selectable* handler = ui().Raycast(at).handler;
        return handler ? handler->name() : "";
    }

    engine::World world;
    engine::GameObject* canvasObject;
    engine::Canvas* canvas;
};

}  // namespace ui_test
