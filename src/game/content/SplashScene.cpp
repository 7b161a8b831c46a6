// "Splash": a full-screen background and the logo (a bird badge over the word AVIORA, painted by
// code), animated by BackgroundLogo. The run-long objects start here, so the music is already
// playing when the menu comes up.
#include "game/content/SplashScene.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/content/RunLongObjects.h"
#include "game/content/SceneKit.h"
#include "game/content/art/Paint.h"
#include "game/menu/BackgroundLogo.h"

namespace game::content {

namespace {

using art::Hex;
using art::Vector2;
using art::Vector4;

// Twice as wide as high, matching the 2 by 1 space LogoAt draws in, so the badge stays round.
// Change the two sizes together.
constexpr int kLogoWidth = 768;
constexpr int kLogoHeight = 384;

using Segment = std::pair<Vector2, Vector2>;

// The letters of the word as strokes in a unit box (x right, y up).
std::vector<Segment> Letter(char letter) {
    switch (letter) {
        case 'A':
            return {{{0.f, 0.f}, {0.5f, 1.f}},
                    {{0.5f, 1.f}, {1.f, 0.f}},
                    {{0.22f, 0.4f}, {0.78f, 0.4f}}};
        case 'V':
            return {{{0.f, 1.f}, {0.5f, 0.f}}, {{0.5f, 0.f}, {1.f, 1.f}}};
        case 'I':
            return {{{0.5f, 0.f}, {0.5f, 1.f}}};
        case 'R':
            return {{{0.1f, 0.f}, {0.1f, 1.f}},       {{0.1f, 1.f}, {0.65f, 1.f}},
                    {{0.65f, 1.f}, {0.88f, 0.86f}},   {{0.88f, 0.86f}, {0.88f, 0.69f}},
                    {{0.88f, 0.69f}, {0.65f, 0.55f}}, {{0.65f, 0.55f}, {0.1f, 0.55f}},
                    {{0.45f, 0.55f}, {0.9f, 0.f}}};
        // 'O' lands here too: it has no strokes, and LogoAt draws it as a ring instead.
        default:
            return {};
    }
}

// Colour of the logo at one point, x from 0 to 2 and y from 0 to 1 upwards. Each shape is laid
// over the ones before it, with its coverage as alpha, so the order matters: the dark pupil has to
// follow the white of the eye.
Vector4 LogoAt(Vector2 p) {
    // Alpha 0 keeps every point that no shape covers see-through.
    Vector4 color{1.f, 1.f, 1.f, 0.f};
    // The badge: a sky disc with the bird in it.
    Vector2 centre{1.f, 0.66f};
    color = art::Over(color, Hex(0x5AA0F0, art::Ellipse(p, centre, {0.27f, 0.27f}, 0.01f)));
    color = art::Over(color, Hex(0xFFB020, art::Ellipse(p, centre, {0.16f, 0.15f}, 0.008f)));
    color =
        art::Over(color, Hex(0xF08A10, art::Ellipse(p, {0.94f, 0.62f}, {0.09f, 0.05f}, 0.008f)));
    color =
        art::Over(color, Hex(0xFF7A1A, art::Ellipse(p, {1.17f, 0.65f}, {0.06f, 0.035f}, 0.006f)));
    color =
        art::Over(color, Hex(0xFFFFFF, art::Ellipse(p, {1.06f, 0.72f}, {0.045f, 0.045f}, 0.005f)));
    color =
        art::Over(color, Hex(0x1B1B2F, art::Ellipse(p, {1.075f, 0.72f}, {0.022f, 0.022f}, 0.004f)));
    // The word.
    const char* word = "AVIORA";
    const float letterWidth = 0.17f, letterHeight = 0.24f, step = 0.26f, baseline = 0.07f;
    // Centres the word on x = 1, leaving out the gap after the last letter: 6 * 0.26 - 0.09 =
    // 1.47, so it runs from 0.265 to 1.735. The 6 here and in the loop is the length of `word`.
    float left = 1.f - (6 * step - (step - letterWidth)) / 2.f;
    for (int i = 0; i < 6; ++i) {
        Vector2 origin{left + i * step, baseline};
        auto place = [&](Vector2 q) {
            return Vector2{origin.x + q.x * letterWidth, origin.y + q.y * letterHeight};
        };
        float ink = 0.f;
        if (word[i] == 'O') {
            Vector2 c = place({0.5f, 0.5f});
            Vector2 outer{letterWidth * 0.55f, letterHeight * 0.52f};
            Vector2 inner{outer.x - 0.04f, outer.y - 0.04f};
            // Inside the outer ellipse but outside the inner one, which leaves a ring about 0.04
            // thick.
            ink = art::Ellipse(p, c, outer, 0.006f) * (1.f - art::Ellipse(p, c, inner, 0.006f));
        }
        // Taking the maximum keeps joints, where strokes overlap, no darker than a single stroke.
        for (const Segment& s : Letter(word[i]))
            ink = std::max(ink, art::Stroke(p, place(s.first), place(s.second), 0.02f, 0.006f));
        color = art::Over(color, Hex(0x1E3A78, ink));
    }
    return color;
}

// Painted on the first call and kept for the run. Doubling u stretches 0 to 1 over LogoAt's width
// of 2.
std::shared_ptr<const engine::Texture> LogoPicture() {
    static const auto logo = art::Paint("Logo", kLogoWidth, kLogoHeight, [](float u, float v) {
        return LogoAt({u * 2.f, v});
    });
    return logo;
}

}  // namespace

void BuildSplash(engine::World& world) {
    AddRunLongObjects(world);

    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>()->SetClearColor({0.f, 0.f, 0.f, 1.f});

    engine::GameObject* canvas = MakeCanvas(world, "Canvas", 0);
    engine::Image* background =
        MakeImage(world, canvas, "background", UiPlace::FullScreen(), {1.f, 1.f, 1.f, 1.f});
    // Alpha 0 keeps the logo invisible until its colour is changed, and 1000 x 500 keeps the
    // picture's 2 to 1 shape.
    engine::Image* logo = MakeImage(
        world, canvas, "logo", UiPlace::Centre({0.f, 40.f}, {1000.f, 500.f}), {1.f, 1.f, 1.f, 0.f});
    logo->SetTexture(LogoPicture());

    // The images are handed over after AddComponent returns, so BackgroundLogo can't use them
    // while it is being constructed.
    auto* animation = world.CreateObject("BackgroundLogo")->AddComponent<BackgroundLogo>();
    animation->background = background;
    animation->logo = logo;
}

}  // namespace game::content
