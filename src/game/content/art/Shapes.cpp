/*
 * Generates the low-poly meshes for the scenery. Terrain and water go through Heightfield, which
 * samples a height function on a grid and emits triangles by AddFlat; Flag uses AddFlat directly.
 * Engine primitives instead pass through Faceted, which splits shared vertices so every triangle
 * has its own normal, and Merge joins placed copies into one mesh, as Cloud does. Share freezes a
 * finished mesh behind a pointer to const, and the unit shapes are cached that way for the whole
 * run.
 */
#include "game/content/art/Shapes.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "game/content/art/Paint.h"

namespace game::art {

namespace {

using engine::Vector2;
using engine::Vector3;

// The engine's front faces have cross(b - a, c - a) pointing into the surface.
Vector3 FaceNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
    // The minus turns the cross product outward. A triangle without area has no direction, so it
    // gets straight up instead of a division by zero.
    Vector3 n = -glm::cross(b - a, c - a);
    float length = glm::length(n);
    return length > 0.f ? n / length : Vector3(0.f, 1.f, 0.f);
}

// Adds one flat triangle whose front is on the `outward` side.
void AddFlat(Mesh& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 outward,
             const std::function<Vector2(const Vector3&)>& uvOf) {
    // Callers need not care about winding: if the face looks away from `outward`, swapping two
    // corners turns it round. The normal is then computed again, because the swap reverses it.
    if (glm::dot(FaceNormal(a, b, c), outward) < 0.f) std::swap(b, c);
    Vector3 n = FaceNormal(a, b, c);
    for (const Vector3& p : {a, b, c}) {
        // The index is taken before the position is added, so it names the vertex about to be
        // stored. Corners are never shared, which is what keeps the shading flat.
        mesh.indices.push_back(static_cast<uint32_t>(mesh.positions.size()));
        mesh.positions.push_back(p);
        mesh.normals.push_back(n);
        mesh.uvs.push_back(uvOf(p));
    }
}

// A heightfield over x in [-width/2, width/2] and z in [-depth/2, depth/2], faceted, facing up.
Mesh Heightfield(const char* name, float width, float depth, int cellsX, int cellsZ,
                 const std::function<float(float x, float z)>& heightAt, float topHeight) {
    Mesh mesh;
    mesh.name = name;
    // Neighbouring cells compute their common corners separately, so heightAt must return the same
    // height for the same x and z; otherwise cracks open between facets.
    auto point = [&](int i, int j) {
        float x = -width * 0.5f + width * i / cellsX;
        float z = -depth * 0.5f + depth * j / cellsZ;
        return Vector3(x, heightAt(x, z), z);
    };
    auto uvOf = [&](const Vector3& p) {
        // v is the height as a fraction of topHeight, which is how a texture of horizontal bands
        // colours a slope by altitude. A topHeight of 0 gives v = 0 and avoids the division.
        return Vector2(p.x / width + 0.5f, topHeight > 0.f ? p.y / topHeight : 0.f);
    };
    for (int i = 0; i < cellsX; ++i)
        for (int j = 0; j < cellsZ; ++j) {
            Vector3 p00 = point(i, j), p10 = point(i + 1, j), p01 = point(i, j + 1),
                    p11 = point(i + 1, j + 1);
            // Alternate the diagonal so the facets do not all lean one way.
            if ((i + j) % 2 == 0) {
                AddFlat(mesh, p00, p10, p11, {0, 1, 0}, uvOf);
                AddFlat(mesh, p00, p11, p01, {0, 1, 0}, uvOf);
            } else {
                AddFlat(mesh, p00, p10, p01, {0, 1, 0}, uvOf);
                AddFlat(mesh, p10, p11, p01, {0, 1, 0}, uvOf);
            }
        }
    return mesh;
}

}  // namespace

std::shared_ptr<const Mesh> Share(Mesh mesh) {
    return std::make_shared<const Mesh>(std::move(mesh));
}

Mesh Faceted(const Mesh& mesh) {
    Mesh out;
    out.name = mesh.name;
    // Testing t + 2 skips an incomplete last triangle and handles an empty mesh without the
    // unsigned size wrapping below zero.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t i[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        Vector3 n = FaceNormal(mesh.positions[i[0]], mesh.positions[i[1]], mesh.positions[i[2]]);
        // Collapsed triangles at a sphere's poles have no face to show.
        if (glm::length(glm::cross(mesh.positions[i[1]] - mesh.positions[i[0]],
                                   mesh.positions[i[2]] - mesh.positions[i[0]])) < 1e-12f)
            continue;
        for (uint32_t k : i) {
            out.indices.push_back(static_cast<uint32_t>(out.positions.size()));
            out.positions.push_back(mesh.positions[k]);
            out.normals.push_back(n);
            out.uvs.push_back(mesh.uvs[k]);
        }
    }
    return out;
}

Mesh Merge(const std::vector<MeshPart>& parts, const char* name) {
    Mesh out;
    out.name = name;
    for (const MeshPart& part : parts) {
        // Taken before this part's vertices are added. If the first part has 30 vertices, index 0
        // of the second becomes 30.
        auto base = static_cast<uint32_t>(out.positions.size());
        // Under uneven scaling, normals moved by the plain matrix would no longer stand square to
        // the surface; the inverse transpose keeps them so. The placement must be invertible, so
        // no axis may be scaled to 0.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.placement)));
        for (size_t k = 0; k < part.mesh.positions.size(); ++k) {
            out.positions.push_back(
                Vector3(part.placement * glm::vec4(part.mesh.positions[k], 1.f)));
            out.normals.push_back(glm::normalize(normalMatrix * part.mesh.normals[k]));
            out.uvs.push_back(part.mesh.uvs[k]);
        }
        for (uint32_t index : part.mesh.indices) out.indices.push_back(base + index);
    }
    return out;
}

std::shared_ptr<const Mesh> LowPolySphere() {
    static const auto mesh = Share(Faceted(Mesh::Sphere(1.f, 10, 7)));
    return mesh;
}

std::shared_ptr<const Mesh> UnitCone() {
    static const auto mesh = Share(Mesh::Cone(1.f, 1.f, 12));
    return mesh;
}

std::shared_ptr<const Mesh> UnitCylinder(int segments) {
    // Only a few segment counts are asked for; each is made once.
    static std::vector<std::pair<int, std::shared_ptr<const Mesh>>> made;
    // A linear search is enough for a handful of entries. The pointer is returned by value, so it
    // stays valid when the vector grows and moves its contents.
    for (const auto& [count, mesh] : made)
        if (count == segments) return mesh;
    made.emplace_back(segments, Share(Faceted(Mesh::Cylinder(1.f, 1.f, segments))));
    return made.back().second;
}

Mesh TiledBox(Vector3 size, float tile) {
    Mesh mesh = Mesh::Box(size);
    mesh.name = "TiledBox";
    for (size_t k = 0; k < mesh.positions.size(); ++k) {
        Vector3 n = glm::abs(mesh.normals[k]);
        // The normal tells which two sides of the box span this face. With size (4, 2, 1) and tile
        // 1, a z face scales its coordinates by 4 and 2 and an x face by 1 and 2, so the pattern
        // keeps one scale all round.
        Vector2 extent = n.z > 0.5f   ? Vector2(size.x, size.y)
                         : n.x > 0.5f ? Vector2(size.z, size.y)
                                      : Vector2(size.x, size.z);
        mesh.uvs[k] *= extent / tile;
    }
    return mesh;
}

Mesh Mountain(float width, float height, float depth, uint32_t seed) {
    // A few peaks along the ridge, the highest in the middle third.
    struct Peak {
        float x, h, spread;
    };
    std::vector<Peak> peaks;
    int count = 3 + static_cast<int>(Hash(1, 2, seed) * 2.f);
    for (int k = 0; k < count; ++k) {
        // Peaks are spaced evenly and then nudged by up to 6% of the width: three of them start
        // from about -0.27, 0 and 0.27 of it.
        float x = (-0.4f + 0.8f * (k + 0.5f) / count + 0.12f * (Hash(k, 3, seed) - 0.5f)) * width;
        float h = height * (0.55f + 0.45f * Hash(k, 4, seed));
        peaks.push_back({x, h, width * (0.18f + 0.1f * Hash(k, 5, seed))});
    }
    // Random heights lie between 55% and 100%, so one peak is set to the full height; index count
    // / 2 is the middle one of three.
    peaks[count / 2].h = height;
    auto heightAt = [&](float x, float z) {
        float ridge = 0.f;
        for (const Peak& p : peaks)
            ridge = std::max(ridge, p.h * std::max(0.f, 1.f - std::abs(x - p.x) / p.spread));
        // Falls from 1 on the ridge line to 0 at the front and back edges. The absolute value
        // matters, since a negative base with a fractional power gives NaN.
        float across = std::max(0.f, 1.f - std::pow(std::abs(2.f * z / depth), 1.3f));
        // The edges are given in falling order on purpose: the factor is 1 up to 0.42 of the width
        // from the centre, 0.5 at 0.46 and 0 at 0.5, which brings the ends down to y = 0.
        float taper = SmoothStep(0.5f, 0.42f, std::abs(x / width));
        // Varies the height by up to 6% either way. It is hashed from the position, so a corner
        // shared by several cells gets one value.
        float jitter =
            1.f + 0.12f * (Hash(static_cast<int>(x * 7.f), static_cast<int>(z * 7.f), seed) - 0.5f);
        return ridge * across * taper * jitter;
    };
    return Heightfield("Mountain", width, depth, 14, 4, heightAt, height);
}

Mesh Hill(float width, float height, float depth, uint32_t seed) {
    auto heightAt = [&](float x, float z) {
        float dx = 2.f * x / width, dz = 2.f * z / depth;
        // The upper half of an ellipsoid. In the corners of the grid the sum goes negative, down
        // to -1, and the clamp makes those points flat ground instead of NaN.
        float dome = std::sqrt(std::max(0.f, 1.f - dx * dx - dz * dz));
        float jitter =
            1.f + 0.1f * (Hash(static_cast<int>(x * 5.f), static_cast<int>(z * 5.f), seed) - 0.5f);
        return height * dome * jitter;
    };
    return Heightfield("Hill", width, depth, 10, 6, heightAt, height);
}

Mesh Cloud(float width, uint32_t seed) {
    std::vector<MeshPart> parts;
    Mesh ball = Faceted(Mesh::Sphere(1.f, 9, 6));
    int count = 4 + static_cast<int>(Hash(7, 1, seed) * 3.f);
    for (int k = 0; k < count; ++k) {
        float t = (k + 0.5f) / count - 0.5f;
        // Bigger puffs in the middle, all sitting on one flat-ish base.
        float r = width * (0.22f + 0.1f * Hash(k, 2, seed)) * (1.f - std::abs(t) * 0.9f);
        Vector3 at{t * width * 0.8f, r * 0.45f, (Hash(k, 3, seed) - 0.5f) * width * 0.15f};
        // Scaling applies first and the move second; the other way round, the offset would be
        // scaled as well.
        glm::mat4 m = glm::translate(glm::mat4(1.f), at) *
                      glm::scale(glm::mat4(1.f), Vector3(r, r * 0.8f, r));
        parts.push_back({ball, m});
    }
    return Merge(parts, "Cloud");
}

Mesh Flag(float width, float height) {
    Mesh mesh;
    mesh.name = "Flag";
    const int cellsX = 8, cellsY = 3;
    auto point = [&](int i, int j) {
        float x = width * i / cellsX;
        // The swing grows along the cloth, yet the sine is zero at i = 0 and again at i = 8, so
        // both side edges stay straight at z = 0.
        float wave =
            0.08f * width * std::sin(6.2831853f * i / cellsX) * (static_cast<float>(i) / cellsX);
        return Vector3(x, height * j / cellsY, wave);
    };
    auto uvOf = [&](const Vector3& p) { return Vector2(p.x / width, p.y / height); };
    for (int i = 0; i < cellsX; ++i)
        for (int j = 0; j < cellsY; ++j) {
            Vector3 p00 = point(i, j), p10 = point(i + 1, j), p01 = point(i, j + 1),
                    p11 = point(i + 1, j + 1);
            // Each cell is emitted once per side with opposite normals, so the cloth shows and is
            // lit from the front and the back.
            for (Vector3 side : {Vector3(0, 0, -1), Vector3(0, 0, 1)}) {
                AddFlat(mesh, p00, p10, p11, side, uvOf);
                AddFlat(mesh, p00, p11, p01, side, uvOf);
            }
        }
    return mesh;
}

Mesh WaterSheet(float width, float depth, int cellsX, int cellsZ) {
    // Ripples scale with the smaller cell side. The hash is centred on 0 below, so corners move by
    // at most 4% of that side.
    float ripple = std::min(width / cellsX, depth / cellsZ) * 0.08f;
    auto heightAt = [&](float x, float z) {
        return ripple * (Hash(static_cast<int>(std::round(x * 100.f)),
                              static_cast<int>(std::round(z * 100.f)), 5) -
                         0.5f);
    };
    Mesh mesh = Heightfield("Water", width, depth, cellsX, cellsZ, heightAt, 0.f);
    // Water tiles its texture once per cell instead of colouring by height.
    for (size_t k = 0; k < mesh.positions.size(); ++k)
        mesh.uvs[k] = {mesh.positions[k].x / width * cellsX, mesh.positions[k].z / depth * cellsZ};
    return mesh;
}

}  // namespace game::art
