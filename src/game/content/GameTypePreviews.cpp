/*
 * Paints one 320 by 180 picture per game type and keeps the finished textures for the life of the
 * program. Each painter turns a point into a colour: it starts with the sky, mixes shapes over it
 * from back to front and ends with the bird. The first call to GameTypePreviews runs all the
 * painters, and later calls return the same list. The order of the painter table is the order of
 * that list, which callers index by game type.
 */
#include "game/content/GameTypePreviews.h"

#include <cmath>
#include <functional>

#include "game/content/art/Paint.h"
#include "game/types/GameTypes.h"

namespace game::content {

namespace {

using art::Hex;
using art::Vector2;
using art::Vector4;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
// The cast comes before the division; as integers, 320 / 180 would give 1 instead of about 1.78.
constexpr float kAspect = static_cast<float>(kWidth) / kHeight;

// Shapes in picture units: x from 0 to kAspect, y from 0 to 1, so circles stay round.
float Box(Vector2 p, Vector2 min, Vector2 max) {
    // Half the width of the blurred edge. The whole band of 0.012 spans about two of the 180 pixel
    // rows, and a point exactly on an edge gets half coverage.
    float soft = 0.006f;
    // Multiplies four edge ramps into a coverage from 0 outside to 1 inside, so a single ramp at 0
    // is enough to leave the point unpainted.
    return art::SmoothStep(min.x - soft, min.x + soft, p.x) *
           (1.f - art::SmoothStep(max.x - soft, max.x + soft, p.x)) *
           art::SmoothStep(min.y - soft, min.y + soft, p.y) *
           (1.f - art::SmoothStep(max.y - soft, max.y + soft, p.y));
}

float Disc(Vector2 p, Vector2 centre, float radius) {
    return art::Ellipse(p, centre, {radius, radius}, 0.008f);
}

Vector4 Sky(float y) {
    return art::Mix(Hex(0xCFEAFF), Hex(0x5AA0F0), y);
}

// The bird as the previews show it: a round orange body, an eye and a beak.
Vector4 Bird(Vector4 color, Vector2 p, Vector2 at, float size) {
    // Offsets and radii scale with size, so the bird keeps its proportions. Body, beak, eye white
    // and pupil go in this order because each overlaps what was mixed before it.
    color = art::Mix(color, Hex(0xFFB020), Disc(p, at, size));
    color = art::Mix(color, Hex(0xFF7A1A),
                     Disc(p, {at.x + size * 0.95f, at.y - size * 0.1f}, size * 0.35f));
    color = art::Mix(color, Hex(0xFFFFFF),
                     Disc(p, {at.x + size * 0.35f, at.y + size * 0.3f}, size * 0.3f));
    color = art::Mix(color, Hex(0x1B1B2F),
                     Disc(p, {at.x + size * 0.45f, at.y + size * 0.3f}, size * 0.14f));
    return color;
}

Vector4 Dashing(Vector2 p) {
    Vector4 c = Sky(p.y);
    const float gaps[] = {0.55f, 0.4f, 0.62f};
    for (int i = 0; i < 3; ++i) {
        // Pillars start at 0.75, 1.25 and 1.75; the last is cut off by the picture's right edge at
        // about 1.78. A gap of 0.55 leaves an opening from 0.40 to 0.70.
        float x = 0.75f + i * 0.5f;
        float gap = gaps[i];
        Vector4 green = Hex(0x4CB84C);
        c = art::Mix(c, green, Box(p, {x, 0.f}, {x + 0.12f, gap - 0.15f}));
        c = art::Mix(c, green, Box(p, {x, gap + 0.15f}, {x + 0.12f, 1.f}));
        c = art::Mix(c, Hex(0x2F8A3A), Box(p, {x - 0.02f, gap - 0.19f}, {x + 0.14f, gap - 0.15f}));
        c = art::Mix(c, Hex(0x2F8A3A), Box(p, {x - 0.02f, gap + 0.15f}, {x + 0.14f, gap + 0.19f}));
    }
    // Mixed after the pillars, so the ground covers their feet.
    c = art::Mix(c, Hex(0x7ACB4C), Box(p, {0.f, 0.f}, {kAspect, 0.08f}));
    return Bird(c, p, {0.4f, 0.5f}, 0.07f);
}

Vector4 Jumping1(Vector2 p) {
    Vector4 c = Sky(p.y);
    const float heights[] = {0.25f, 0.4f, 0.3f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        float x = 0.1f + i * 0.45f;
        c = art::Mix(c, Hex(0x9B6B3C), Box(p, {x, 0.f}, {x + 0.3f, heights[i]}));
        c = art::Mix(c, Hex(0x6FCB4C), Box(p, {x, heights[i] - 0.04f}, {x + 0.3f, heights[i]}));
    }
    // The aim of the next jump, a dotted arc.
    for (int k = 1; k < 6; ++k) {
        // k runs from 1 to 5, which leaves out both ends of the arc. At k = 3, t is 0.5 and the
        // dot is at the peak, (0.475, 0.67).
        float t = k / 6.f;
        Vector2 dot{0.25f + t * 0.45f, 0.32f + 0.35f * std::sin(t * 3.1416f)};
        c = art::Mix(c, Hex(0xFFFFFF), Disc(p, dot, 0.012f));
    }
    // The first block's top at 0.25 plus the radius of 0.065 puts the centre near 0.32. The dotted
    // arc starts from this same point, so the two have to move together.
    return Bird(c, p, {0.25f, 0.32f}, 0.065f);
}

Vector4 Jumping2(Vector2 p) {
    Vector4 c = Sky(p.y);
    const float xs[] = {0.35f, 0.95f, 0.55f, 1.15f};
    for (int i = 0; i < 4; ++i) {
        float y = 0.18f + i * 0.22f;
        c = art::Mix(c, Hex(0x8D8D99), Box(p, {xs[i], y - 0.04f}, {xs[i] + 0.35f, y}));
    }
    // Mixed after the platforms, yet its top at 0.12 stays under the lowest one, which begins at
    // 0.14.
    c = art::Mix(c, Hex(0x3A8EE6, 0.85f), Box(p, {0.f, 0.f}, {kAspect, 0.12f}));
    return Bird(c, p, {0.72f, 0.46f}, 0.06f);
}

Vector4 Flying1(Vector2 p) {
    Vector4 c = Sky(p.y);
    for (int i = 0; i < 5; ++i) {
        Vector2 at{0.9f + i * 0.17f, 0.3f + 0.08f * std::sin(i * 1.7f) + 0.1f * (i % 2)};
        c = art::Mix(c, Hex(0xE0304A), Disc(p, at, 0.03f));
        c = art::Mix(c, Hex(0x3FA34D), Disc(p, {at.x + 0.02f, at.y + 0.035f}, 0.012f));
    }
    // The health bar over the course.
    c = art::Mix(c, Hex(0x1B1B2F, 0.6f), Box(p, {0.08f, 0.86f}, {0.7f, 0.93f}));
    // Inset by 0.01 in the dark frame. A full bar would reach 0.69, so ending at 0.5 shows about
    // two thirds.
    c = art::Mix(c, Hex(0x4CD44C), Box(p, {0.09f, 0.87f}, {0.5f, 0.92f}));
    return Bird(c, p, {0.45f, 0.5f}, 0.07f);
}

Vector4 Flying2(Vector2 p) {
    Vector4 c = Sky(p.y);
    const Vector2 clouds[] = {{0.3f, 0.8f}, {1.35f, 0.65f}, {0.6f, 0.25f}, {1.5f, 0.15f}};
    for (const Vector2& cloud : clouds) {
        c = art::Mix(c, Hex(0xFFFFFF), art::Ellipse(p, cloud, {0.14f, 0.05f}, 0.01f));
        c = art::Mix(c, Hex(0xFFFFFF), Disc(p, {cloud.x - 0.03f, cloud.y + 0.03f}, 0.05f));
    }
    // Trail of the climb.
    for (int k = 0; k < 6; ++k)
        c = art::Mix(c, Hex(0xFFFFFF, 0.7f), Disc(p, {0.89f - k * 0.03f, 0.2f + k * 0.06f}, 0.01f));
    return Bird(c, p, {0.89f, 0.6f}, 0.07f);
}

}  // namespace

const std::vector<std::shared_ptr<const engine::Texture>>& GameTypePreviews() {
    static const std::vector<std::shared_ptr<const engine::Texture>> previews = [] {
        using Painter = std::function<Vector4(Vector2)>;
        // Needs as many painters as kCount: too many would not compile, and a missing one would
        // leave an empty function that throws when called.
        const Painter painters[GameTypes::kCount] = {Dashing, Jumping1, Jumping2, Flying1, Flying2};
        std::vector<std::shared_ptr<const engine::Texture>> made;
        for (int type = 0; type < GameTypes::kCount; ++type) {
            const Painter& paint = painters[type];
            // The lambda holds its own copy of the painter and stretches u to picture units: u =
            // 0.5 becomes an x of about 0.89.
            made.push_back(art::Paint("Preview" + GameTypes::OfflineScene(type), kWidth, kHeight,
                                      [paint](float u, float v) {
                                          return paint({u * kAspect, v});
                                      }));
        }
        return made;
    }();
    return previews;
}

}  // namespace game::content
