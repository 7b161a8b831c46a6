#include "game/types/flying/FlyingBirdTemplate.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/content/RaceBirds.h"
#include "game/content/SceneKit.h"
#include "game/content/art/BirdModel.h"
#include "game/profile/PlayerName.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/types/flying/Bird4.h"

namespace game::content {

namespace {

// A world-space canvas above the head: the health bar grows from its left end. It spans about
// three bird widths and is drawn twice as tall as its 40 units, so it reads at a glance.
engine::Image* BuildHealthBar(engine::World& world, engine::GameObject& overhead) {
    // Divides out the bird's own scale so that the bar is 2 world units wide: 2 / (770 * 2.5) is
    // about 0.00104, and 770 * 0.00104 * 2.5 gives 2 again.
    float scale = 2.f / (Bird4::kBarWidth * kFlyingBirdScale);
    overhead.transform().SetLocalScale({scale, 2.f * scale, scale});
    auto* canvas = overhead.AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::Canvas::RenderMode::WorldSpace);
    overhead.AddComponent<engine::RectTransform>()->SetSizeDelta({Bird4::kBarWidth + 20.f, 60.f});
    MakeImage(world, &overhead, "heathBarBack",
              UiPlace::Centre({0, 0}, {Bird4::kBarWidth + 20.f, 60}), {0.1f, 0.1f, 0.15f, 0.7f});
    // The bar hangs by its left edge at -385, so changing only its width moves the right end: full
    // reaches 385, half health ends at 0.
    return MakeImage(world, &overhead, "heathBar",
                     {{0.5f, 0.5f},
                      {0.5f, 0.5f},
                      {0.f, 0.5f},
                      {-Bird4::kBarWidth / 2.f, 0.f},
                      {Bird4::kBarWidth, 40.f}},
                     {0.35f, 0.85f, 0.3f, 1.f});
}

}  // namespace

Bird4* BuildFlyingBird(engine::World& world, engine::Vector3 position, bool withHealthBar) {
    engine::GameObject* bird = world.CreateObject("Bird");
    bird->transform().SetPosition(position);
    return DressFlyingBird(*bird, withHealthBar);
}

Bird4* DressFlyingBird(engine::GameObject& root, bool withHealthBar) {
    engine::World& world = root.world();
    RaceBirdBody body;
    body.scale = kFlyingBirdScale;
    body.mass = 1.8f;
    body.drag = 0.7f;
    body.constraints = engine::RigidbodyConstraints::FreezeRotation |
                       engine::RigidbodyConstraints::FreezePositionZ;
    engine::GameObject* bird = &root;
    DressRaceBird(*bird, body);

    // Child 4: the name tag.
    art::AddNameTag(*bird)->SetText(
        CleanPlayerName(PlayerProfile::GetString(ProfileKeys::NamePlayer)));
    // Child 5: the overhead display.
    engine::GameObject* overhead = world.CreateObject("OverheadDisplay", &bird->transform());
    overhead->transform().SetLocalPosition({0.f, 0.42f, 0.f});
    engine::Image* bar = withHealthBar ? BuildHealthBar(world, *overhead) : nullptr;
    // Child 6: the water sensor.
    AddWaterSensor(world, *bird, {0.f, -0.12f, 0.f}, 0.06f);

    auto* controller = bird->AddComponent<Bird4>();
    controller->heathBar = bar;
    controller->gameType = withHealthBar ? GameType::Flying1 : GameType::Flying2;
    return controller;
}

}  // namespace game::content
