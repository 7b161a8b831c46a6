// Low-poly meshes beyond the engine's primitives: faceted (flat-shaded) versions, mountains,
// hills, clouds, columns, a waving flag and a rippled water sheet. Meshes that many objects use
// are made once and shared (meshes are immutable once handed to a renderer).
//
// Texture coordinates: the scenery shapes set v to the height fraction (0 at the foot, 1 at the
// top), so a vertical gradient texture colours them by altitude (grass, rock, snow).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"

namespace game::art {

using engine::Mesh;

std::shared_ptr<const Mesh> Share(Mesh mesh);

// Every triangle gets its own vertices and its face's normal: the crisp low-poly look.
Mesh Faceted(const Mesh& mesh);
// Meshes placed by matrices, joined into one (normals follow the matrices).
struct MeshPart {
    Mesh mesh;
    glm::mat4 placement{1.f};
};
Mesh Merge(const std::vector<MeshPart>& parts, const char* name);

// Shared unit shapes (radius 1, height 1, centred).
std::shared_ptr<const Mesh> LowPolySphere();                  // faceted
std::shared_ptr<const Mesh> UnitCone();                       // tip at +y
std::shared_ptr<const Mesh> UnitCylinder(int segments = 10);  // faceted

// A box whose faces repeat their texture every `tile` units instead of stretching it.
Mesh TiledBox(engine::Vector3 size, float tile);

// A jagged ridge `width` long (x), `height` tall (y) and `depth` deep (z), foot at y = 0.
Mesh Mountain(float width, float height, float depth, uint32_t seed);
// A rounded mound, foot at y = 0.
Mesh Hill(float width, float height, float depth, uint32_t seed);
// A puff of a few faceted balls, about `width` wide.
Mesh Cloud(float width, uint32_t seed);
// A waving banner, seen from both sides; its left edge at x = 0, spanning +x and +y.
Mesh Flag(float width, float height);
// A flat sheet of low ripples facing up (+y), centred, `width` along x and `depth` along z.
Mesh WaterSheet(float width, float depth, int cellsX, int cellsZ);

}  // namespace game::art
