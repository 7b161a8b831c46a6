// Painting pictures by code: the colour arithmetic and the few soft-edged shapes the skins, faces
// and scenery textures are made of. Everything is deterministic (a hash, never the game's random
// generator), so a skin looks the same on every run and every peer, and building art never
// disturbs the random sequence the game itself draws from.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace game::art {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// 0xRRGGBB, opaque.
Vector4 Hex(uint32_t rgb, float alpha = 1.f);
Vector4 Mix(const Vector4& a, const Vector4& b, float t);
// Towards white (amount > 0) or black (amount < 0), alpha kept.
Vector4 Shade(const Vector4& color, float amount);
// Hue in turns (0..1), saturation and value 0..1.
Vector4 Hsv(float hue, float saturation, float value);
engine::Color32 ToColor32(const Vector4& color);

float SmoothStep(float edge0, float edge1, float x);
// 0..1 from integer coordinates and a seed; the same inputs always give the same value.
float Hash(int x, int y, uint32_t seed);
// Smooth value noise, tiling every `period` cells along x (so skins wrap round the body
// seamlessly).
float ValueNoise(float x, float y, int period, uint32_t seed);

// 1 inside an ellipse centred on `centre` with half axes `radius`, 0 outside, with an edge
// `soft` wide (in the same units) so shapes stay smooth when the texture is filtered.
float Ellipse(Vector2 point, Vector2 centre, Vector2 radius, float soft);

// 1 on the segment from `a` to `b` (a stroke `halfWidth` either side), 0 away from it.
float Stroke(Vector2 point, Vector2 a, Vector2 b, float halfWidth, float soft);

// A picture from a function of the texture coordinate (u, v in 0..1, v up). The function is
// sampled at pixel centres when the picture is first looked at (see engine::Texture), so it
// keeps copies of what it needs, never references.
std::shared_ptr<engine::Texture> Paint(const std::string& name, int width, int height,
                                       std::function<Vector4(float u, float v)> colorAt);

// Alpha-over of `top` onto `base`.
Vector4 Over(const Vector4& base, const Vector4& top);

}  // namespace game::art
