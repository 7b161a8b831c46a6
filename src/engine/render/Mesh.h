// Triangle meshes: the low-poly primitives the scenes are built from, or any mesh made by code.
// The world is left-handed (x right, y up, z forward), and a triangle's front face winds
// counter-clockwise as seen from in front of it, which is also what OpenGL takes as front by
// default once the camera's view has turned the world into its right-handed eye space. In raw
// coordinates, cross(b - a, c - a) of a front-facing triangle therefore points into the surface.
//
// Primitives are centred on the origin; their texture coordinates run 0..1 across each face
// (around the side, for the round ones) and show upright from outside.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Mesh {
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;   // one per position, unit length
    std::vector<Vector2> uvs;       // one per position
    std::vector<uint32_t> indices;  // three per triangle

    static Mesh Box(Vector3 size = {1.f, 1.f, 1.f});
    static Mesh Sphere(float radius = 0.5f, int segments = 16, int rings = 12);
    static Mesh Cylinder(float radius = 0.5f, float height = 1.f, int segments = 16);
    // Base at -height / 2, tip at +height / 2.
    static Mesh Cone(float radius = 0.5f, float height = 1.f, int segments = 16);
    // Faces -z, towards a camera looking along +z.
    static Mesh Quad(float width = 1.f, float height = 1.f);

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Empty when the mesh is fit to draw; otherwise what is wrong with it.
    std::string Validate() const;
};

}  // namespace engine
