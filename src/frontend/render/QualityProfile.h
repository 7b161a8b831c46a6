// What a graphics quality level costs the renderer. The engine names the levels and says how
// much multisampling and whether shadows; the rest grows with the level: lighting (worked out
// per vertex on the two cheapest levels, per pixel from Medium on), texture filtering (bilinear,
// then mipmaps, then anisotropy) and the shadow map's resolution. Everything is capped by what
// the GPU offers.
#pragma once

#include "engine/render/QualitySettings.h"

namespace frontend {

enum class TextureFiltering { Bilinear, Mipmapped, Trilinear };

struct QualityProfile {
    int samples = 0;              // of the off-screen buffer; 0 for none
    bool vertexLighting = false;  // the sun per vertex, without the soft highlight roll-off
    bool shadows = false;
    int shadowMapSize = 0;
    TextureFiltering filtering = TextureFiltering::Bilinear;
    float anisotropy = 1.f;

    bool operator==(const QualityProfile&) const = default;
};

QualityProfile ProfileFor(const engine::QualityLevel& level, int index, int maxSamples,
                          float maxAnisotropy);

}  // namespace frontend
