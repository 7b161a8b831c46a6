#include "frontend/render/QualityProfile.h"

#include <algorithm>

namespace frontend {

QualityProfile ProfileFor(const engine::QualityLevel& level, int index, int maxSamples,
                          float maxAnisotropy) {
    QualityProfile profile;
    profile.samples = std::clamp(level.antiAliasing, 0, std::max(0, maxSamples));
    // One sample is no multisampling, and GL treats a count of 1 as a request for some.
    if (profile.samples == 1) profile.samples = 0;
    // Fragment shading is most of a frame where the GPU is slow: the cheapest levels light per
    // vertex, which keeps the shapes readable (the meshes are faceted low-poly).
    profile.vertexLighting = index <= 1;
    profile.shadows = level.shadows;
    profile.shadowMapSize = level.shadows ? (index >= 5 ? 2048 : 1024) : 0;
    profile.filtering = index <= 0   ? TextureFiltering::Bilinear
                        : index == 1 ? TextureFiltering::Mipmapped
                                     : TextureFiltering::Trilinear;
    float anisotropy = index >= 5 ? 16.f : index == 4 ? 8.f : index == 3 ? 4.f : 1.f;
    profile.anisotropy = std::clamp(anisotropy, 1.f, std::max(1.f, maxAnisotropy));
    return profile;
}

}  // namespace frontend
