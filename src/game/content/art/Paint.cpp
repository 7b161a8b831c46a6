/*
 * Computes colours as float vectors and turns them into pixels only at the last step. Mix, Shade
 * and Over blend colours, Ellipse and Stroke give soft masks that end in SmoothStep, and
 * ValueNoise interpolates between Hash values at whole-number grid points. Paint ties these
 * together: it wraps a colour function in an on-demand texture and passes each result through
 * ToColor32. Nothing here keeps state between calls, so the arithmetic depends on its arguments
 * alone.
 */
#include "game/content/art/Paint.h"

#include <algorithm>
#include <cmath>

namespace game::art {

Vector4 Hex(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xFF) / 255.f, ((rgb >> 8) & 0xFF) / 255.f, (rgb & 0xFF) / 255.f, alpha};
}

Vector4 Mix(const Vector4& a, const Vector4& b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return a + (b - a) * t;
}

Vector4 Shade(const Vector4& color, float amount) {
    Vector4 target =
        amount >= 0.f ? Vector4(1.f, 1.f, 1.f, color.a) : Vector4(0.f, 0.f, 0.f, color.a);
    return Mix(color, target, std::abs(amount));
}

Vector4 Hsv(float hue, float saturation, float value) {
    // Wraps the hue into one turn: -0.25 becomes 0.75, so h is 4.5, the sector 4 and f 0.5.
    hue = hue - std::floor(hue);
    float h = hue * 6.f;
    // A tiny negative hue can round up to a full turn, giving h = 6; the modulo brings that back
    // to sector 0.
    int sector = static_cast<int>(h) % 6;
    float f = h - std::floor(h);
    float p = value * (1.f - saturation);
    float q = value * (1.f - saturation * f);
    float t = value * (1.f - saturation * (1.f - f));
    switch (sector) {
        case 0:
            return {value, t, p, 1.f};
        case 1:
            return {q, value, p, 1.f};
        case 2:
            return {p, value, t, 1.f};
        case 3:
            return {p, q, value, 1.f};
        case 4:
            return {t, p, value, 1.f};
        default:
            return {value, p, q, 1.f};
    }
}

engine::Color32 ToColor32(const Vector4& color) {
    auto channel = [](float c) {
        return static_cast<uint8_t>(std::lround(std::clamp(c, 0.f, 1.f) * 255.f));
    };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

float SmoothStep(float edge0, float edge1, float x) {
    // Equal edges would divide by zero, so they make a hard step. An edge0 above edge1 is valid
    // and gives a falling ramp.
    if (edge0 == edge1) return x < edge0 ? 0.f : 1.f;
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

float Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // 24 bits fit a float exactly, and both 0 and 1 can occur, so callers that scale and truncate
    // can reach the top value.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float ValueNoise(float x, float y, int period, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x));
    int y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // The second modulo repairs C++'s negative remainder: with period 8, -1 stays -1 and then
    // becomes 7.
    auto wrap = [period](int i) { return period > 0 ? ((i % period) + period) % period : i; };
    float sx = fx * fx * (3.f - 2.f * fx);
    float sy = fy * fy * (3.f - 2.f * fy);
    float a = Hash(wrap(x0), y0, seed), b = Hash(wrap(x0 + 1), y0, seed);
    float c = Hash(wrap(x0), y0 + 1, seed), d = Hash(wrap(x0 + 1), y0 + 1, seed);
    return (a + (b - a) * sx) * (1.f - sy) + (c + (d - c) * sx) * sy;
}

float Ellipse(Vector2 point, Vector2 centre, Vector2 radius, float soft) {
    Vector2 d = (point - centre) / radius;
    // Distance to the edge, roughly in the units of the smaller half axis.
    float edge = (glm::length(d) - 1.f) * std::min(radius.x, radius.y);
    return 1.f - SmoothStep(-soft * 0.5f, soft * 0.5f, edge);
}

float Stroke(Vector2 point, Vector2 a, Vector2 b, float halfWidth, float soft) {
    Vector2 ab = b - a;
    // A segment of no length has no direction to project on, so t stays 0 and the stroke becomes a
    // round dot.
    float t = glm::dot(ab, ab) > 0.f
                  ? std::clamp(glm::dot(point - a, ab) / glm::dot(ab, ab), 0.f, 1.f)
                  : 0.f;
    float distance = glm::length(point - (a + ab * t));
    return 1.f - SmoothStep(halfWidth - soft * 0.5f, halfWidth + soft * 0.5f, distance);
}

std::shared_ptr<engine::Texture> Paint(const std::string& name, int width, int height,
                                       std::function<Vector4(float u, float v)> colorAt) {
    return engine::Texture::CreateOnDemand(
        name, width, height, [colorAt = std::move(colorAt), width, height](int x, int y) {
            return ToColor32(colorAt((x + 0.5f) / width, (y + 0.5f) / height));
        });
}

Vector4 Over(const Vector4& base, const Vector4& top) {
    float a = top.a + base.a * (1.f - top.a);
    // Both layers fully transparent would divide by zero below.
    if (a <= 0.f) return {0.f, 0.f, 0.f, 0.f};
    Vector3 rgb = (Vector3(top) * top.a + Vector3(base) * base.a * (1.f - top.a)) / a;
    return {rgb, a};
}

}  // namespace game::art
