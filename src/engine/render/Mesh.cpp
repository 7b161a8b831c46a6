/*
 * Builds the primitive meshes by appending vertices and index triples to a Mesh, and checks
 * finished meshes for consistency. The shape functions go through AddVertex, which keeps
 * positions, normals and uvs the same length, and AddTriangle, whose corner order decides which
 * side is the front. Vertices are shared only where the normal and uv agree, so flat faces, discs
 * and texture seams get their own copies.
 */
#include "engine/render/Mesh.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kTau = 2.f * std::numbers::pi_v<float>;

// Returns the new vertex's index, so shapes can be added to a mesh that already has vertices.
uint32_t AddVertex(Mesh& mesh, Vector3 position, Vector3 normal, Vector2 uv) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
    return static_cast<uint32_t>(mesh.positions.size() - 1);
}

void AddTriangle(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A flat face around `centre` facing `normal`; `right` and `up` are the face's half extents as
// seen from in front of it (so right x up points against the normal in raw coordinates).
void AddFace(Mesh& mesh, Vector3 centre, Vector3 normal, Vector3 right, Vector3 up) {
    // Corners run bottom left, bottom right, top right, top left as seen from in front, which is
    // counter-clockwise; both triangles keep that order and share the first and third corner.
    uint32_t first = AddVertex(mesh, centre - right - up, normal, {0.f, 0.f});
    AddVertex(mesh, centre + right - up, normal, {1.f, 0.f});
    AddVertex(mesh, centre + right + up, normal, {1.f, 1.f});
    AddVertex(mesh, centre - right + up, normal, {0.f, 1.f});
    AddTriangle(mesh, first, first + 1, first + 2);
    AddTriangle(mesh, first, first + 2, first + 3);
}

// The angle runs from +x towards +z, which is counter-clockwise as seen from above in this
// left-handed world.
Vector3 Around(float angle, float radius, float y) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// A flat disc at height y facing up (+y) or down.
void AddDisc(Mesh& mesh, float radius, float y, bool facingUp, int segments) {
    Vector3 normal{0.f, facingUp ? 1.f : -1.f, 0.f};
    uint32_t centre = AddVertex(mesh, {0.f, y, 0.f}, normal, {0.5f, 0.5f});
    // One rim vertex more than there are segments: the last repeats the first position, so rim + 1
    // below needs no wrap-around.
    for (int j = 0; j <= segments; ++j) {
        float angle = kTau * j / segments;
        AddVertex(mesh, Around(angle, radius, y), normal,
                  {0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)});
    }
    for (int j = 0; j < segments; ++j) {
        uint32_t rim = centre + 1 + j;
        // Increasing angles are counter-clockwise only from above, so a disc facing down swaps its
        // last two corners to be seen from below.
        if (facingUp)
            AddTriangle(mesh, centre, rim, rim + 1);
        else
            AddTriangle(mesh, centre, rim + 1, rim);
    }
}

}  // namespace

Mesh Mesh::Box(Vector3 size) {
    Mesh mesh;
    mesh.name = "Box";
    Vector3 h = size * 0.5f;
    Vector3 x{h.x, 0.f, 0.f}, y{0.f, h.y, 0.f}, z{0.f, 0.f, h.z};
    // The right vector is chosen as seen from outside each face, hence x on the -z side but -x on
    // the +z side. Six faces with four corners of their own make 24 vertices and 12 triangles.
    AddFace(mesh, -z, {0, 0, -1}, x, y);
    AddFace(mesh, z, {0, 0, 1}, -x, y);
    AddFace(mesh, x, {1, 0, 0}, z, y);
    AddFace(mesh, -x, {-1, 0, 0}, -z, y);
    AddFace(mesh, y, {0, 1, 0}, x, z);
    AddFace(mesh, -y, {0, -1, 0}, -x, z);
    return mesh;
}

Mesh Mesh::Quad(float width, float height) {
    Mesh mesh;
    mesh.name = "Quad";
    AddFace(mesh, {0.f, 0.f, 0.f}, {0, 0, -1}, {width * 0.5f, 0.f, 0.f}, {0.f, height * 0.5f, 0.f});
    return mesh;
}

Mesh Mesh::Sphere(float radius, int segments, int rings) {
    // Fewer than three segments enclose no volume, and a single ring would leave only the two
    // poles.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Mesh mesh;
    mesh.name = "Sphere";
    // Rings from the top pole down; the seam column is doubled so the texture wraps once.
    for (int i = 0; i <= rings; ++i) {
        float polar = std::numbers::pi_v<float> * i / rings;
        for (int j = 0; j <= segments; ++j) {
            float angle = kTau * j / segments;
            Vector3 normal{std::sin(polar) * std::cos(angle), std::cos(polar),
                           std::sin(polar) * std::sin(angle)};
            AddVertex(mesh, normal * radius, normal,
                      {static_cast<float>(j) / segments, 1.f - static_cast<float>(i) / rings});
        }
    }
    // Each ring holds segments + 1 vertices because of the doubled seam: with 16 segments, ring 2,
    // column 3 is 2 * 17 + 3 = 37.
    auto at = [&](int i, int j) { return static_cast<uint32_t>(i * (segments + 1) + j); };
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            // The pole rows collapse to a point: only one triangle of each quad has an area.
            if (i > 0) AddTriangle(mesh, at(i, j), at(i + 1, j), at(i, j + 1));
            if (i < rings - 1) AddTriangle(mesh, at(i, j + 1), at(i + 1, j), at(i + 1, j + 1));
        }
    }
    return mesh;
}

Mesh Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Mesh mesh;
    mesh.name = "Cylinder";
    float top = height * 0.5f;
    for (int j = 0; j <= segments; ++j) {
        float angle = kTau * j / segments;
        Vector3 normal = Around(angle, 1.f, 0.f);
        float u = static_cast<float>(j) / segments;
        // Top and bottom are added in pairs, so column j has its top at 2j and its bottom at 2j +
        // 1. The index arithmetic below relies on this order and on the side being added before
        // the discs.
        AddVertex(mesh, Around(angle, radius, top), normal, {u, 1.f});
        AddVertex(mesh, Around(angle, radius, -top), normal, {u, 0.f});
    }
    for (int j = 0; j < segments; ++j) {
        uint32_t t0 = 2 * j, b0 = t0 + 1, t1 = t0 + 2, b1 = t0 + 3;
        AddTriangle(mesh, t0, b0, t1);
        AddTriangle(mesh, t1, b0, b1);
    }
    // The discs bring their own rim vertices, since a rim point needs a vertical normal here and a
    // sideways one on the side.
    AddDisc(mesh, radius, top, true, segments);
    AddDisc(mesh, radius, -top, false, segments);
    return mesh;
}

Mesh Mesh::Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Mesh mesh;
    mesh.name = "Cone";
    float top = height * 0.5f;
    // The side leans in, so its normal tilts up: (height cos a, radius, height sin a).
    auto sideNormal = [&](float angle) { return Math::Normalized(Around(angle, height, radius)); };
    for (int j = 0; j < segments; ++j) {
        float a0 = kTau * j / segments;
        // On the last segment this reaches a full turn and u1 becomes 1, so the texture ends at
        // its edge instead of running back to 0.
        float a1 = kTau * (j + 1) / segments;
        float u0 = static_cast<float>(j) / segments;
        float u1 = static_cast<float>(j + 1) / segments;
        // Each triangle has its own tip, pointing half way round its base edge.
        uint32_t tip =
            AddVertex(mesh, {0.f, top, 0.f}, sideNormal((a0 + a1) * 0.5f), {(u0 + u1) * 0.5f, 1.f});
        uint32_t b0 = AddVertex(mesh, Around(a0, radius, -top), sideNormal(a0), {u0, 0.f});
        uint32_t b1 = AddVertex(mesh, Around(a1, radius, -top), sideNormal(a1), {u1, 0.f});
        AddTriangle(mesh, tip, b0, b1);
    }
    AddDisc(mesh, radius, -top, false, segments);
    return mesh;
}

// Returns the first problem found. It looks at array sizes and index range only, not at normal
// lengths or winding.
std::string Mesh::Validate() const {
    if (positions.empty()) return fmt::format("mesh '{}' has no vertices", name);
    // One index picks the position, normal and uv together, so the three arrays must match in
    // length.
    if (normals.size() != positions.size() || uvs.size() != positions.size())
        return fmt::format("mesh '{}' has {} positions but {} normals and {} uvs", name,
                           positions.size(), normals.size(), uvs.size());
    if (indices.size() % 3 != 0)
        return fmt::format("mesh '{}' has {} indices, not a whole number of triangles", name,
                           indices.size());
    // With 4 vertices the valid indices are 0 to 3, so an index equal to the count is already
    // refused.
    for (uint32_t index : indices)
        if (index >= positions.size())
            return fmt::format("mesh '{}' has index {} past its {} vertices", name, index,
                               positions.size());
    return {};
}

}  // namespace engine
