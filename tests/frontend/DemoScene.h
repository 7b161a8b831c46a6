// A small scene in the look of the dashing race, for the window's own tests and benchmark: sky,
// light, ground, water, pipes, a goal, far mountains, hills and clouds, a flapping bird with its
// name tag, and a HUD with a text, a button, a slider and a text field. It stands in wherever the
// game's own race scene is not needed.
#pragma once

#include <string>

#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/content/art/Art.h"

namespace frontend_test {

// One function builds the whole scene in code, world objects first and then the canvas with its
// widgets, using two small helpers for rectangles and labels. Registration offers it under this
// plain name and once more for each pair of quality level and render scale. Those variants set up
// the renderer and then call the same builder, so their content does not differ. DemoSceneAt makes
// their names, both for registering them and for asking for one.
inline constexpr const char* kDemoScene = "FrontendDemo";
// The demo bird's body skin, "Cherry": its red is what a screenshot looks for.
inline constexpr int kDemoSkin = 1;

// Both anchors sit on one point of the parent, so the size delta is the full size and the position
// is an offset from that point. With anchor {1, 1}, position {-140, -90} lies 140 left of and 90
// below the parent's top right corner. The RectTransform is added here, so the object must not
// bring its own.
inline engine::RectTransform* PlaceUi(engine::GameObject& object, engine::Vector2 anchor,
                                      engine::Vector2 position, engine::Vector2 size) {
    auto* rect = object.AddComponent<engine::RectTransform>();
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return rect;
}

// The label is a child with anchors at opposite corners and no size delta, so it covers its
// parent's rectangle and follows its size.
inline engine::Text* AddText(engine::World& world, engine::GameObject& parent,
                             const std::string& name, const std::string& text, int size) {
    engine::GameObject* object = world.CreateObject(name, &parent.transform());
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0.f, 0.f});
    rect->SetAnchorMax({1.f, 1.f});
    rect->SetSizeDelta({0.f, 0.f});
    auto* label = object->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetFontName("Bold");
    return label;
}

inline void BuildDemoScene(engine::World& world) {
    using namespace engine;
    using namespace game::art;
    SceneryLook look = MakeSceneryLook();

    GameObject* camera = world.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition({0.f, 1.2f, -7.f});
    camera->transform().SetEulerAngles({4.f, 0.f, 0.f});
    camera->AddComponent<Camera>();
    BuildSkyBackdrop(*camera, MakeSkyGradient(), 400.f);

    GameObject* sun = world.CreateObject("Sun");
    sun->transform().SetEulerAngles({50.f, -30.f, 0.f});
    sun->AddComponent<Light>()->SetIntensity(0.8f);
    // Ambient light belongs to the world's RenderSystem and not to an object in the scene.
    world.Module<RenderSystem>().settings().SetAmbientLight({0.5f, 0.55f, 0.62f, 1.f});

    auto place = [&](const char* name, Vector3 at) {
        GameObject* object = world.CreateObject(name);
        object->transform().SetPosition(at);
        return object;
    };
    BuildPlatform(*place("Ground", {0.f, -3.f, 1.f}), {80.f, 1.4f, 6.f}, look);
    BuildWaterSurface(*place("Water", {0.f, -2.5f, -2.4f}), 80.f, 2.f, look);
    // Each low pipe has its end on top and the high one above it has its end at the bottom, so the
    // two ends face each other across the gap.
    for (float x : {3.f, 8.f}) {
        BuildPipe(*place("PipeLow", {x, -4.f, 0.f}), 5.f, 0.6f, PipeEnds::Top, look);
        BuildPipe(*place("PipeHigh", {x, 6.2f, 0.f}), 6.f, 0.6f, PipeEnds::Bottom, look);
    }
    BuildGoalArch(*place("Goal", {12.f, -2.3f, 0.f}), 3.f, 4.f, look);
    BuildFood(*place("Food", {5.5f, 1.5f, 0.f}), 0.3f, look);
    // Scenery is layered by z: hills at 18, clouds at 30 and mountains at 60, which is 25, 37 and
    // 67 from the camera at z = -7.
    BuildMountains(*place("Mountains", {0.f, -3.f, 60.f}), 140.f, 30.f, 7, true, look);
    BuildHills(*place("Hills", {-4.f, -3.f, 18.f}), 40.f, 6.f, 3, look);
    BuildClouds(*place("Clouds", {2.f, 9.f, 30.f}), 40.f, 5, look);

    GameObject* bird = place("Bird", {-1.5f, 1.f, 0.f});
    bird->SetTag("Player");
    // A quarter turn about the vertical axis, because the course of pipes and goal runs along x.
    bird->transform().SetEulerAngles({0.f, 90.f, 0.f});
    auto* animator = bird->AddComponent<Animator>();
    animator->AddInteger("animation", BirdPose::kFlying);
    auto body = MakeBodyMaterial(MakeBodySkins()[kDemoSkin]);
    auto face = MakeFaceMaterial(MakeFaceSkins()[0]);
    BuildBirdModel(*bird, body, face, {0.45f, nullptr});
    // The name holds a letter outside ASCII, so the tag's text is longer in bytes than in letters
    // if the source is UTF-8.
    AddNameTag(*bird, 0.45f)->SetText("Zoë");

    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();

    GameObject* distance = world.CreateObject("distanceText", &canvas->transform());
    PlaceUi(*distance, {0.5f, 1.f}, {0.f, -90.f}, {600.f, 120.f});
    AddText(world, *distance, "distanceLabel", "128M", 96);

    GameObject* pause = world.CreateObject("buttonPause", &canvas->transform());
    PlaceUi(*pause, {1.f, 1.f}, {-140.f, -90.f}, {200.f, 110.f});
    pause->AddComponent<Image>()->SetTexture(MakeRoundedRect(128, 72, 24));
    pause->GetComponent<Image>()->SetColor(Hex(0xFF8C1A));
    pause->AddComponent<Button>();
    AddText(world, *pause, "pauseLabel", "II", 56);

    GameObject* off = world.CreateObject("buttonLocked", &canvas->transform());
    PlaceUi(*off, {0.f, 1.f}, {180.f, -90.f}, {260.f, 110.f});
    off->AddComponent<Image>()->SetTexture(MakeRoundedRect(128, 72, 24));
    off->GetComponent<Image>()->SetColor(Hex(0x3A86FF));
    // A button that cannot be used, next to the usable pause button, puts both states on the
    // screen.
    off->AddComponent<Button>()->SetInteractable(false);
    AddText(world, *off, "lockedLabel", "SHOP", 52);

    GameObject* slider = world.CreateObject("musicSlider", &canvas->transform());
    PlaceUi(*slider, {0.f, 0.f}, {300.f, 80.f}, {420.f, 36.f});
    slider->AddComponent<Image>()->SetColor({0.1f, 0.15f, 0.3f, 0.6f});
    GameObject* fill = world.CreateObject("Fill", &slider->transform());
    auto* fillRect = PlaceUi(*fill, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f});
    // Moving only the upper anchor stretches the empty rectangle over 0.6 of the slider's width
    // and its full height: 252 by 36 of 420 by 36.
    fillRect->SetAnchorMax({0.6f, 1.f});
    fillRect->SetPivot({0.f, 0.f});
    fill->AddComponent<Image>()->SetColor(Hex(0xFFD23F));
    auto* sliderComponent = slider->AddComponent<Slider>();
    sliderComponent->SetFillRect(fillRect);
    // The same fraction as the anchor set by hand above, on a slider left at its default range; a
    // change to one needs the other.
    sliderComponent->SetValue(0.6f);

    GameObject* field = world.CreateObject("inputField", &canvas->transform());
    PlaceUi(*field, {1.f, 0.f}, {-360.f, 80.f}, {520.f, 90.f});
    field->AddComponent<Image>()->SetColor({1.f, 1.f, 1.f, 0.85f});
    Text* fieldText = AddText(world, *field, "fieldText", "", 48);
    fieldText->SetColor(Hex(0x1D2B53));
    auto* input = field->AddComponent<InputField>();
    // The field gets its label before its text, and the label itself is created empty, so the text
    // is given in one place only.
    input->SetTextComponent(fieldText);
    input->SetText("Zoë");
}

// The same scene at a chosen quality level and render scale, for comparing what they cost and
// how they look.
inline std::string DemoSceneAt(int quality, float renderScale) {
    // Quality 2 at scale 0.5 becomes "FrontendDemo-q2-s50". The cast drops fractions of a percent,
    // so 0.5 and 0.505 would share a name.
    return std::string(kDemoScene) + "-q" + std::to_string(quality) + "-s" +
           std::to_string(static_cast<int>(renderScale * 100.f));
}

// Names already in the registry are skipped, so calling this again registers nothing twice.
inline void RegisterDemoScene(engine::SceneRegistry& registry = engine::SceneRegistry::Global()) {
    if (!registry.Find(kDemoScene)) registry.Register(kDemoScene, BuildDemoScene);
    for (int quality = 0; quality < engine::QualitySettings().count(); ++quality)
        for (float scale : {0.5f, 0.7f, 1.f}) {
            std::string name = DemoSceneAt(quality, scale);
            if (registry.Find(name)) continue;
            // Both loop variables are captured by copy, because the builder runs after the loops
            // have ended.
            registry.Register(name, [quality, scale](engine::World& world) {
                engine::RenderSystem& render = world.Module<engine::RenderSystem>();
                render.quality().SetQualityLevel(quality, true);
                // The scale applies to width and height alike, so 0.5 draws a quarter of the
                // pixels.
                render.buffers().ResizeBuffers(scale, scale);
                BuildDemoScene(world);
            });
        }
}

}  // namespace frontend_test
