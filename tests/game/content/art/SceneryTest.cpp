// The scenery meshes and builders: every triangle faces the way its normal says (a flipped one
// is culled away and leaves a hole), every builder hangs visible renderers, and the water and
// sky get the materials the renderer treats specially.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/art/Scenery.h"
#include "game/content/art/Shapes.h"

namespace {

using namespace engine;
using namespace game::art;

// The engine's front faces wind so that cross(b - a, c - a) points into the surface.
int TrianglesFacingAgainstTheirNormals(const Mesh& mesh) {
    // Counts triangles instead of stopping at the first, so a failure shows how much of a mesh is
    // affected.
    int wrong = 0;
    // Written as t + 2 < size because the size is unsigned: size - 2 would wrap round to a huge
    // number for an empty mesh. An incomplete triangle at the end is left out.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vector3 &a = mesh.positions[mesh.indices[t]],
                      &b = mesh.positions[mesh.indices[t + 1]],
                      &c = mesh.positions[mesh.indices[t + 2]];
        // The minus turns the inward cross product outwards. For a = (0,0,0), b = (1,0,0) and c =
        // (0,1,0) the cross product is (0,0,1), so the front looks along (0,0,-1) and the normals
        // must lean that way too.
        Vector3 front = -glm::cross(b - a, c - a);
        // The three corner normals are summed so that smooth shading, where each leans
        // differently, is judged by its overall direction. The length does not matter, as only the
        // sign of the dot product is used.
        Vector3 normal = mesh.normals[mesh.indices[t]] + mesh.normals[mesh.indices[t + 1]] +
                         mesh.normals[mesh.indices[t + 2]];
        // Zero counts as wrong too, which also catches triangles without area and normals that
        // cancel out.
        if (glm::dot(front, normal) <= 0.f) ++wrong;
    }
    return wrong;
}

TEST(SceneryTest, GeneratedMeshesAreValidAndFaceOutwards) {
    // The merged entry moves one part and stretches the other along x only, so positions and
    // normals both have to survive a transform.
    const std::vector<std::pair<const char*, Mesh>> meshes = {
        {"faceted sphere", Faceted(Mesh::Sphere(1.f, 10, 7))},
        {"mountain", Mountain(20.f, 8.f, 10.f, 1)},
        {"hill", Hill(12.f, 3.f, 6.f, 2)},
        {"cloud", Cloud(4.f, 3)},
        {"flag", Flag(2.f, 1.f)},
        {"water", WaterSheet(10.f, 4.f, 5, 2)},
        {"tiled box", TiledBox({3.f, 1.f, 2.f}, 1.f)},
        {"merged", Merge({{Mesh::Box(), glm::translate(glm::mat4(1.f), Vector3(2.f, 0.f, 0.f))},
                          {Mesh::Cone(), glm::scale(glm::mat4(1.f), Vector3(2.f, 1.f, 1.f))}},
                         "Merged")},
    };
    for (const auto& [name, mesh] : meshes) {
        EXPECT_EQ(mesh.Validate(), "") << name;
        // An empty mesh has no wrong triangles, so it would pass the facing check unless the count
        // were tested as well.
        EXPECT_GT(mesh.triangleCount(), 0) << name;
        EXPECT_EQ(TrianglesFacingAgainstTheirNormals(mesh), 0) << name;
    }
}

TEST(SceneryTest, FacetedSphereNormalsPointAwayFromItsCentre) {
    Mesh mesh = Faceted(Mesh::Sphere(1.f, 10, 7));
    // The sphere is centred on the origin, so each position is also its outward direction. This
    // adds to the winding check, which would accept a mesh whose triangles and normals both point
    // inwards.
    for (size_t k = 0; k < mesh.positions.size(); ++k)
        ASSERT_GT(glm::dot(mesh.normals[k], mesh.positions[k]), 0.f);
}

TEST(SceneryTest, HeightShapesStandOnTheGroundAndReachTheirHeight) {
    for (const Mesh& mesh : {Mountain(20.f, 8.f, 10.f, 4), Hill(12.f, 3.f, 6.f, 5)}) {
        float low = 1e9f, high = -1e9f;
        for (const Vector3& p : mesh.positions) {
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        EXPECT_NEAR(low, 0.f, 1e-4f) << mesh.name;
        // Just over half the requested height is demanded, since the outline need not touch it:
        // more than 4 for the mountain of 8 and more than 1.5 for the hill of 3. The mesh name
        // tells which of the two is being tested.
        EXPECT_GT(high, 0.5f * (mesh.name == "Mountain" ? 8.f : 3.f)) << mesh.name;
        for (const Vector2& uv : mesh.uvs) EXPECT_LE(uv.y, 1.2f) << "v follows the height";
    }
}

TEST(SceneryTest, EveryBuilderHangsRenderersUnderItsObject) {
    World world;
    // One look serves all the builders. The lambdas hold it by reference, so it must outlive the
    // table below.
    SceneryLook look = MakeSceneryLook();
    const std::vector<std::pair<const char*, std::function<void(GameObject&)>>> builders = {
        {"pipe", [&](GameObject& o) { BuildPipe(o, 10.f, 0.6f, PipeEnds::Both, look); }},
        {"goal", [&](GameObject& o) { BuildGoalArch(o, 3.f, 4.f, look); }},
        {"platform",
         [&](GameObject& o) {
             BuildPlatform(o, {4.f, 1.f, 2.f}, look);
         }},
        {"wall",
         [&](GameObject& o) {
             BuildWall(o, {1.f, 5.f, 2.f}, look);
         }},
        {"food", [&](GameObject& o) { BuildFood(o, 0.3f, look); }},
        {"water", [&](GameObject& o) { BuildWaterSurface(o, 30.f, 6.f, look); }},
        {"mountains", [&](GameObject& o) { BuildMountains(o, 40.f, 12.f, 1, false, look); }},
        {"far mountains", [&](GameObject& o) { BuildMountains(o, 40.f, 12.f, 2, true, look); }},
        {"hills", [&](GameObject& o) { BuildHills(o, 30.f, 5.f, 3, look); }},
        {"tree", [&](GameObject& o) { BuildTree(o, 3.f, look); }},
        {"clouds", [&](GameObject& o) { BuildClouds(o, 20.f, 4, look); }},
    };
    for (const auto& [name, build] : builders) {
        // A separate object for each builder, so that the renderers collected below it come from
        // that builder alone.
        GameObject* object = world.CreateObject(name);
        build(*object);
        auto renderers = object->GetComponentsInChildren<MeshRenderer>();
        EXPECT_FALSE(renderers.empty()) << name;
        for (MeshRenderer* r : renderers) {
            ASSERT_NE(r->mesh(), nullptr) << name;
            EXPECT_EQ(r->mesh()->Validate(), "") << name;
            ASSERT_NE(r->sharedMaterial(), nullptr) << name;
        }
        // A renderer on the object itself would mix the generated visuals with components that
        // belong to the scene.
        EXPECT_EQ(object->GetComponent<MeshRenderer>(), nullptr)
            << name << ": visuals go on children, the object itself is the scene's";
    }
}

TEST(SceneryTest, WaterIsTranslucentAndTheSkyIsUnlitBehindTheCamera) {
    World world;
    SceneryLook look = MakeSceneryLook();
    // An alpha below 1 is what makes the water translucent.
    EXPECT_LT(look.water->color().a, 1.f);

    GameObject* camera = world.CreateObject("Camera");
    GameObject* sky = BuildSkyBackdrop(*camera, MakeSkyGradient(), 300.f);
    // As a child of the camera the backdrop moves and turns with it, and its local z is the
    // distance passed in.
    EXPECT_EQ(sky->transform().parent(), &camera->transform());
    EXPECT_FLOAT_EQ(sky->transform().localPosition().z, 300.f);
    auto* renderer = sky->GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterial()->shader(), "Unlit");
    // Tall enough to fill a 60 degree view at that distance.
    EXPECT_GT(sky->transform().localScale().y, 2.f * 300.f * std::tan(glm::radians(30.f)));
}

TEST(SceneryTest, SkyGradientRunsFromHorizonUpToTop) {
    // The first colour is the top, blue, and the second the horizon, white. Blue is full in both,
    // so red is the channel that tells them apart.
    auto sky = MakeSkyGradient({0.f, 0.f, 1.f, 1.f}, {1.f, 1.f, 1.f, 1.f});
    // Row 0 is the lowest row of the picture. A gradient built upside down would give a red near 0
    // here and near 255 at the top.
    Color32 bottom = sky->GetPixel(0, 0), top = sky->GetPixel(0, sky->height() - 1);
    // The limits leave some room, as the outermost rows may already be slightly blended.
    EXPECT_GT(bottom.r, 240);
    EXPECT_LT(top.r, 15);
    EXPECT_EQ(top.b, 255);
}

}  // namespace
