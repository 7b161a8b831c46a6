/*
 * Paints the body skins from a table of colours and pattern functions. For each table entry
 * MakeBodySkins hands Paint a function that turns u and v into degrees, asks the pattern for a
 * colour, then lays the belly and a little grain over it. The patterns repeat round the body in
 * steps that divide 360 degrees, so that they meet at the seam; a new one has to keep to that.
 */
#include "game/content/art/BodySkins.h"

#include <cmath>
#include <functional>
#include <string>

#include "game/content/art/Paint.h"

namespace game::art {

namespace {

// Patterns are drawn in degrees round the body (0..360) and up it (0..180), so a dot is round on
// the bird and not stretched by the picture's 2:1 shape.
struct Skin {
    const char* name;
    Vector4 base;
    Vector4 belly;
    // Gives the colour before belly and grain are added; it may ignore the base, as Rainbow does.
    std::function<Vector4(const Vector4& base, float U, float V)> pattern;
};

// Floor rounds down for negative input too, so -0.25 gives 0.75 and a pattern runs on evenly
// through zero.
float Fract(float x) {
    return x - std::floor(x);
}

// Rows of overlapping feather tips, darker along their edges.
Vector4 Feathers(const Vector4& base, float U, float V, float darkness) {
    float row = std::floor(V / 15.f);
    // Feathers are 20 degrees wide, 18 to a row, and odd rows shift by half a feather so the tips
    // interleave.
    float s = Fract(U / 20.f + (static_cast<int>(row) % 2) * 0.5f) - 0.5f;
    float t = Fract(V / 15.f);
    float d = std::sqrt(s * s + t * t * 0.8f);
    // One step up and one step down leave a thin ring, strongest where d is between 0.46 and 0.5.
    float edge = SmoothStep(0.38f, 0.46f, d) * (1.f - SmoothStep(0.5f, 0.56f, d));
    return Shade(base, -darkness * edge);
}

// Offset rows of dots, `spacing` degrees apart.
float Dots(float U, float V, float spacing, float radius) {
    // The spacing must divide 360 to close at the seam: 30 gives 12 dots a row, 45 gives 8.
    float row = std::floor(V / spacing);
    float cellU = Fract(U / spacing + (static_cast<int>(row) % 2) * 0.5f) - 0.5f;
    float cellV = Fract(V / spacing) - 0.5f;
    return Ellipse({cellU * spacing, cellV * spacing}, {0.f, 0.f}, {radius, radius}, 1.5f);
}

std::vector<Skin> Skins() {
    return {
        {"Sunny", Hex(0xFFC93C), Hex(0xFFF1C1),
         [](const Vector4& base, float U, float V) { return Feathers(base, U, V, 0.18f); }},
        {"Cherry", Hex(0xE63946), Hex(0xFFD6D6),
         [](const Vector4& base, float U, float V) {
             return Mix(base, Hex(0xFFFFFF), Dots(U, V, 30.f, 7.f));
         }},
        {"Ocean", Hex(0x3A86FF), Hex(0xD7ECFF),
         [](const Vector4& base, float U, float V) {
             // The sine repeats every 60 degrees, so six whole waves fit round the body.
             float wave = V + 5.f * std::sin(U * 3.14159f / 30.f);
             float band = std::abs(Fract(wave / 28.f) - 0.5f);
             return Mix(base, Hex(0xBDE0FE), 1.f - SmoothStep(0.08f, 0.13f, band));
         }},
        {"Lime", Hex(0x70C73A), Hex(0xE4F9C8),
         [](const Vector4& base, float U, float V) { return Feathers(base, U, V, 0.35f); }},
        {"Grape", Hex(0x7B2CBF), Hex(0xFFC2E2),
         [](const Vector4& base, float U, float V) {
             Vector4 pink = Hex(0xFF5CA8);
             Vector4 c = Mix(pink, base, SmoothStep(40.f, 150.f, V));
             return Mix(c, Hex(0xFFE3F3), Dots(U + 7.f, V, 45.f, 3.5f) * 0.9f);
         }},
        {"Tiger", Hex(0xFF8C1A), Hex(0xFFF0DB),
         [](const Vector4& base, float U, float V) {
             float wobble =
                 6.f * std::sin(V * 3.14159f / 25.f) + 4.f * ValueNoise(U / 12.f, V / 20.f, 30, 7);
             // Twelve stripes go round, each bent by the wobble; the width below shrinks towards
             // the belly, so they taper to thin points there.
             float stripe = std::abs(Fract((U + wobble) / 30.f) - 0.5f);
             float width = 0.09f * SmoothStep(20.f, 90.f, V);
             return Mix(base, Hex(0x2B2118), 1.f - SmoothStep(width, width + 0.03f, stripe));
         }},
        {"Snow", Hex(0xF3F7FF), Hex(0xFFFFFF),
         [](const Vector4& base, float U, float V) {
             float zig = std::abs(Fract(U / 24.f) - 0.5f) * 24.f;
             float band = std::abs(V - 105.f - zig * 0.7f);
             Vector4 c = Mix(base, Hex(0x7EC8E3), 1.f - SmoothStep(3.f, 4.5f, band));
             return Mix(c, Hex(0xBFE6F5), 1.f - SmoothStep(2.f, 3.5f, std::abs(band - 11.f)));
         }},
        {"Night", Hex(0x233D6B), Hex(0x8FA9D6),
         [](const Vector4& base, float U, float V) {
             // Stars of two sizes at hashed places in each cell.
             float best = 0.f;
             int cu = static_cast<int>(std::floor(U / 24.f)),
                 cv = static_cast<int>(std::floor(V / 24.f));
             for (int du = -1; du <= 1; ++du)
                 for (int dv = -1; dv <= 1; ++dv) {
                     // The column wraps for the hash but not for the position below, so a star at
                     // the seam looks the same from both sides. Adding 15 before the second
                     // remainder handles negatives: column -1 becomes 14.
                     int iu = ((cu + du) % 15 + 15) % 15, iv = cv + dv;
                     float su = (cu + du + 0.2f + 0.6f * Hash(iu, iv, 11)) * 24.f;
                     float sv = (iv + 0.2f + 0.6f * Hash(iu, iv, 12)) * 24.f;
                     float r = Hash(iu, iv, 13) > 0.7f ? 4.f : 2.2f;
                     // Taking the maximum keeps overlapping stars from adding up beyond full
                     // coverage.
                     best = std::max(best, Ellipse({U, V}, {su, sv}, {r, r}, 1.2f));
                 }
             return Mix(base, Hex(0xFFE66D), best);
         }},
        {"Rainbow", Hex(0xFF595E), Hex(0xFFFFFF),
         [](const Vector4&, float U, float V) {
             // Floor makes flat bands 22 degrees high. At V 100 with no wave the band is 4, and
             // the hue is 0.95 - 4/7 * 0.85, about 0.46.
             float hue = std::floor((V + 4.f * std::sin(U * 3.14159f / 45.f)) / 22.f) / 7.f;
             return Hsv(0.95f - hue * 0.85f, 0.65f, 1.f);
         }},
        {"Candy", Hex(0xFF8FB1), Hex(0xFFE5EE),
         [](const Vector4& base, float U, float V) {
             float a = Fract((U + V) / 30.f) < 0.5f ? 1.f : 0.f;
             float b = Fract((U - V) / 30.f) < 0.5f ? 1.f : 0.f;
             // Both values are exactly 0 or 1, so comparing them is exact; the two diagonals
             // crossing give a slanted checkerboard.
             return a == b ? base : Mix(base, Hex(0xFFFFFF), 0.55f);
         }},
    };
}

}  // namespace

// The place in the table becomes the skin's index and part of its texture name, as in "Body 0
// Sunny", so reordering entries renumbers the skins.
std::vector<std::shared_ptr<const engine::Texture>> MakeBodySkins() {
    std::vector<std::shared_ptr<const engine::Texture>> skins;
    int index = 0;
    for (const Skin& skin : Skins()) {
        uint32_t seed = 100u + static_cast<uint32_t>(index);
        // The function holds its own copy of the skin, because the table is a temporary that ends
        // with the loop.
        skins.push_back(Paint("Body " + std::to_string(index) + " " + skin.name, kBodySkinWidth,
                              kBodySkinHeight, [skin, seed](float u, float v) {
                                  float U = u * 360.f, V = v * 180.f;
                                  Vector4 c = skin.pattern(skin.base, U, V);
                                  // The belly: lighter underneath, fading out up the sides.
                                  c = Mix(c, skin.belly, 0.85f * SmoothStep(62.f, 30.f, V));
                                  // A little unevenness keeps big areas from looking flat.
                                  float grain = ValueNoise(U / 10.f, V / 10.f, 36, seed) - 0.5f;
                                  return Shade(c, grain * 0.08f);
                              }));
        ++index;
    }
    return skins;
}

}  // namespace game::art
