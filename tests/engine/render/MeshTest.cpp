// The primitives the scenes are built from: well-formed, lit the right way round, and facing out.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Mesh.h"

namespace {

using engine::Mesh;
using engine::Vector3;

// Runs the same checks over five built-in meshes, then tests the quad's direction and the
// validator separately. Each Primitive pairs a mesh with a name, which ends up in the test's name
// and also tells the facing test whether the shape is closed. One check looks at the vertex data
// as a whole, the other walks the index list three entries at a time.
struct Primitive {
    const char* name;
    Mesh mesh;
};

class PrimitiveTest : public ::testing::TestWithParam<Primitive> {};

TEST_P(PrimitiveTest, IsWellFormed) {
    const Mesh& mesh = GetParam().mesh;
    EXPECT_EQ(mesh.Validate(), "");
    EXPECT_GT(mesh.triangleCount(), 0);
    for (const Vector3& n : mesh.normals) EXPECT_NEAR(glm::length(n), 1.f, 1e-5f);
    for (const auto& uv : mesh.uvs) {
        EXPECT_GE(uv.x, 0.f);
        EXPECT_LE(uv.x, 1.f);
        EXPECT_GE(uv.y, 0.f);
        EXPECT_LE(uv.y, 1.f);
    }
}

TEST_P(PrimitiveTest, TrianglesFaceTheWayTheirNormalsPointAndAwayFromTheCentre) {
    const Mesh& mesh = GetParam().mesh;
    // A quad is a flat sheet with no inside, so it is spared the check against the centre. Another
    // open shape would need the same exemption.
    bool closed = std::string(GetParam().name) != "quad";
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        Vector3 a = mesh.positions[mesh.indices[t]];
        Vector3 b = mesh.positions[mesh.indices[t + 1]];
        Vector3 c = mesh.positions[mesh.indices[t + 2]];
        // Front faces wind counter-clockwise seen from the front in a left-handed world, so the
        // raw cross product points into the surface.
        Vector3 inward = glm::cross(b - a, c - a);
        // This has to stop the test: normalizing a zero vector on the next line would divide by
        // zero.
        ASSERT_GT(glm::length(inward), 0.f) << "degenerate triangle " << t / 3;
        Vector3 faceNormal = -glm::normalize(inward);
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(glm::dot(faceNormal, mesh.normals[mesh.indices[t + k]]), 0.f)
                << "triangle " << t / 3;
        if (closed) {
            // The average of the corners is the triangle's middle as seen from the origin, so the
            // origin must lie inside the mesh.
            EXPECT_GT(glm::dot(faceNormal, (a + b + c) / 3.f), 0.f) << "triangle " << t / 3;
        }
    }
}

// GoogleTest needs these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveTest,
                         ::testing::Values(Primitive{"box", Mesh::Box({2.f, 1.f, 0.5f})},
                                           Primitive{"sphere", Mesh::Sphere()},
                                           Primitive{"cylinder", Mesh::Cylinder(0.3f, 2.f, 7)},
                                           Primitive{"cone", Mesh::Cone()},
                                           Primitive{"quad", Mesh::Quad(4.f, 2.f)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshTest, TheQuadFacesACameraLookingAlongZ) {
    Mesh quad = Mesh::Quad();
    for (const Vector3& n : quad.normals) EXPECT_EQ(n, Vector3(0, 0, -1));
}

TEST(MeshTest, ValidateNamesWhatIsWrong) {
    Mesh mesh = Mesh::Box();
    mesh.name = "wing";
    // A whole triangle is added, so the index count stays a multiple of three and only the index
    // 99 is wrong.
    mesh.indices.insert(mesh.indices.end(), {0, 1, 99});
    EXPECT_NE(mesh.Validate().find("index 99"), std::string::npos);
    // Dropping the triangle makes the mesh valid again, so the next complaint can come only from
    // the missing uv.
    mesh.indices.resize(mesh.indices.size() - 3);
    EXPECT_EQ(mesh.Validate(), "");
    mesh.uvs.pop_back();
    EXPECT_NE(mesh.Validate().find("'wing'"), std::string::npos);
}

}  // namespace
