/*
 * Draws interface pictures by giving Paint a function that turns a position (u, v) into a colour.
 * Shapes are computed as soft-edged coverage about a pixel and a half wide, which keeps outlines
 * smooth, and the icons stack such shapes with Over, later ones on top.
 */
#include "game/content/art/UiArt.h"

#include <algorithm>
#include <cmath>

#include "game/content/art/Paint.h"

namespace game::art {

namespace {

// Distance from a point to the edge of a rounded box (negative inside), in pixels.
float RoundedBoxDistance(float x, float y, float width, float height, float radius) {
    // Measures from the box shrunk by the radius, then takes the radius off, which rounds the
    // corners. For a 100 by 40 box with radius 10, the centre gives qx = -40 and qy = -10, so the
    // result is -10 - 10 = -20: the nearest edge is 20 pixels away.
    float qx = std::abs(x - width * 0.5f) - (width * 0.5f - radius);
    float qy = std::abs(y - height * 0.5f) - (height * 0.5f - radius);
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

}  // namespace

std::shared_ptr<engine::Texture> MakeRoundedRect(int width, int height, int radius, int border) {
    // A radius above half the shorter side would turn the inner box inside out.
    float r = static_cast<float>(std::clamp(radius, 0, std::min(width, height) / 2));
    return Paint("RoundedRect", width, height, [=](float u, float v) {
        float d = RoundedBoxDistance(u * width, v * height, static_cast<float>(width),
                                     static_cast<float>(height), r);
        float coverage = 1.f - SmoothStep(-0.75f, 0.75f, d);
        // Distances are negative inside, so the rim begins where d rises past -border and runs to
        // the edge.
        float rim = border > 0 ? SmoothStep(-border - 0.75f, -border + 0.75f, d) : 0.f;
        Vector4 c = Mix(Vector4(1.f), Vector4(0.78f, 0.78f, 0.82f, 1.f), rim);
        c.a = coverage;
        return c;
    });
}

std::shared_ptr<engine::Texture> MakeCircle(int size) {
    return Paint("Circle", size, size, [=](float u, float v) {
        Vector4 c(1.f);
        // Only the alpha varies; the colour stays white out to the corners, so the edge tints
        // cleanly.
        c.a = Ellipse({u, v}, {0.5f, 0.5f}, {0.5f, 0.5f}, 1.5f / size);
        return c;
    });
}

std::shared_ptr<engine::Texture> MakeCoinIcon(int size) {
    const float px = 1.f / size;
    return Paint("Coin", size, size, [=](float u, float v) {
        Vector2 p{u, v}, c{0.5f, 0.5f};
        // The darker disc reaches 0.1 further out than the one above it, which leaves a rim of
        // about 6 pixels at size 64.
        Vector4 out = Hex(0xE09F1F, Ellipse(p, c, {0.48f, 0.48f}, 1.5f * px));
        out = Over(out, Hex(0xFFD23F, Ellipse(p, c, {0.38f, 0.38f}, 1.5f * px)));
        out = Over(out,
                   Hex(0xFFF3B0, 0.9f * Stroke(p, {0.36f, 0.6f}, {0.44f, 0.7f}, 0.04f, 1.5f * px)));
        return out;
    });
}

std::shared_ptr<engine::Texture> MakeAppIcon(int size) {
    const float px = 1.f / size;
    return Paint("AppIcon", size, size, [=](float u, float v) {
        Vector2 p{u, v};
        Vector4 out = Hex(0x3A86FF, Ellipse(p, {0.5f, 0.5f}, {0.48f, 0.48f}, 1.5f * px));
        out = Over(out, Hex(0xFFC93C, Ellipse(p, {0.46f, 0.47f}, {0.3f, 0.27f}, 1.5f * px)));
        out = Over(out, Hex(0xFF9F1C, Ellipse(p, {0.79f, 0.45f}, {0.12f, 0.07f}, 1.5f * px)));
        out = Over(out, Hex(0xFFFFFF, Ellipse(p, {0.6f, 0.56f}, {0.08f, 0.08f}, 1.5f * px)));
        out = Over(out, Hex(0x1B1B2F, Ellipse(p, {0.62f, 0.56f}, {0.04f, 0.04f}, 1.5f * px)));
        return out;
    });
}

}  // namespace game::art
