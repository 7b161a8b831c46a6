/*
 * Builds the visible side of the course out of shared meshes and materials. MakeSceneryLook runs
 * first and fills a SceneryLook, whose textures are painted from small colour functions; the
 * builders then take that look and hang child objects under the object they are given, through
 * AddRenderer. Simple parts reuse cached unit meshes stretched by the child's scale, while boxes,
 * hills, clouds and water get a mesh of their own, built at final size and left at scale 1.
 * Variation comes from Hash with the caller's seed, so the same arguments rebuild the same
 * scenery.
 */
#include "game/content/art/Scenery.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/art/Paint.h"
#include "game/content/art/Shapes.h"

namespace game::art {

namespace {

using engine::GameObject;
using engine::Material;
using engine::Vector3;

std::shared_ptr<Material> Lit(const char* name, Vector4 color,
                              std::shared_ptr<const engine::Texture> texture = nullptr) {
    auto material = std::make_shared<Material>(name, color);
    if (texture) material->SetMainTexture(std::move(texture));
    return material;
}

// A texture of a vertical run of colour stops, for the shapes coloured by height.
std::shared_ptr<engine::Texture> HeightBands(
    const char* name, std::initializer_list<std::pair<float, Vector4>> stops) {
    // The array behind an initializer_list dies with the call, but the painting function runs
    // later, so the stops are copied into a vector that the lambda then captures by value.
    std::vector<std::pair<float, Vector4>> list(stops);
    return Paint(name, 4, 128, [list](float, float v) {
        Vector4 c = list.front().second;
        for (size_t k = 1; k < list.size(); ++k)
            if (v >= list[k - 1].first)
                c = Mix(list[k - 1].second, list[k].second,
                        SmoothStep(list[k].first - 0.04f, list[k].first + 0.04f, v));
        return c;
    });
}

// Position, angles and scale are local to the parent, so a visual follows the object it hangs
// under. The mesh and the material are shared pointers, which lets many children use the same
// ones.
GameObject* AddRenderer(GameObject& parent, const char* name,
                        std::shared_ptr<const engine::Mesh> mesh,
                        std::shared_ptr<Material> material, Vector3 position, Vector3 scale,
                        Vector3 euler = Vector3(0.f)) {
    GameObject* object = parent.world().CreateObject(name, &parent.transform());
    object->transform().SetLocalPosition(position);
    object->transform().SetLocalEulerAngles(euler);
    object->transform().SetLocalScale(scale);
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(std::move(mesh));
    renderer->SetSharedMaterial(std::move(material));
    return object;
}

}  // namespace

SceneryLook MakeSceneryLook() {
    SceneryLook look;
    // A shine down one side makes a round column read as round even in flat light.
    look.pipe = Lit("Pipe", Hex(0xFFFFFF), Paint("PipeTexture", 64, 8, [](float u, float) {
                        // A narrow bell curve around u = 0.62: full strength there, about 0.37 at
                        // u = 0.68, and practically nothing at u = 0 and u = 1, so no highlight is
                        // cut at the seam.
                        float shine = std::exp(-std::pow((u - 0.62f) / 0.06f, 2.f));
                        // One whole cosine period across u, from 1.0 at the shine down to 0.7 on
                        // the opposite side, so both edges of the texture meet at the same
                        // brightness.
                        float shade = 0.85f + 0.15f * std::cos((u - 0.62f) * 6.2831853f);
                        return Shade(Hex(0x43C463) * shade, shine * 0.45f);
                    }));
    look.pipeRim = Lit("PipeRim", Hex(0x2E9E4A));
    look.grass = Lit("Grass", Hex(0xFFFFFF), Paint("GrassTexture", 64, 64, [](float u, float v) {
                         // The period must equal the factor on u: the noise then has the same
                         // value at u = 0 and u = 1 and repeats without a seam along u. The dirt
                         // below keeps the same rule with 6.
                         float n = ValueNoise(u * 8.f, v * 8.f, 8, 21);
                         return Mix(Hex(0x6DD047), Hex(0x8BE05A), n);
                     }));
    look.dirt = Lit("Dirt", Hex(0xFFFFFF), Paint("DirtTexture", 64, 64, [](float u, float v) {
                        float n = ValueNoise(u * 6.f, v * 6.f, 6, 22);
                        // One hash for each cell of a 16 by 16 grid, so a pebble is a block of 4
                        // by 4 texels; the 0.85 threshold darkens roughly one cell in seven.
                        float pebble =
                            Hash(static_cast<int>(u * 16.f), static_cast<int>(v * 16.f), 23);
                        Vector4 c = Mix(Hex(0x9C6B3F), Hex(0xB5824F), n);
                        return pebble > 0.85f ? Shade(c, -0.18f) : c;
                    }));
    look.brick =
        Lit("Brick", Hex(0xFFFFFF), Paint("BrickTexture", 128, 64, [](float u, float v) {
                float row = std::floor(v * 4.f);
                // Four bricks to a row, with odd rows shifted by half a brick. At u = 0.1, v = 0.3
                // the row is 1 and x is 0.9, so the point lies near the right end of brick 0.
                float x = u * 4.f + (static_cast<int>(row) % 2) * 0.5f;
                float fx = x - std::floor(x), fy = v * 4.f - row;
                // The joint fractions differ because a brick is 32 by 16 texels: 0.04 of the width
                // and 0.08 of the height are both about 1.3 texels, which keeps the joints equally
                // thick.
                float mortar = (fx < 0.04f || fx > 0.96f || fy < 0.08f || fy > 0.92f) ? 1.f : 0.f;
                float tone = Hash(static_cast<int>(std::floor(x)), static_cast<int>(row), 31);
                return Mix(Shade(Hex(0xD9644A), (tone - 0.5f) * 0.2f), Hex(0xF2E3D5), mortar);
            }));
    look.stone = Lit("Stone", Hex(0xA7A9BE));
    look.water =
        Lit("Water", Hex(0xFFFFFF, 0.62f), Paint("WaterTexture", 64, 64, [](float u, float v) {
                // Two full waves across u, bent sideways by one full wave along v. Whole periods
                // in both directions are what let the sheet repeat without a visible edge.
                float wave = std::sin((u + 0.3f * std::sin(v * 6.2831853f)) * 6.2831853f * 2.f);
                // Only the crests, where the sine passes 0.75, turn pale; the rest stays the
                // deeper blue.
                return Mix(Hex(0x2F9BD6), Hex(0x7FD4F5), SmoothStep(0.75f, 0.95f, wave));
            }));
    look.mountain =
        Lit("Mountain", Hex(0xFFFFFF),
            HeightBands("MountainBands",
                        {{0.f, Hex(0x5FB85A)}, {0.3f, Hex(0x8D8577)}, {0.72f, Hex(0xF4F6FA)}}));
    look.farMountain =
        Lit("FarMountain", Hex(0xFFFFFF),
            HeightBands("FarMountainBands",
                        {{0.f, Hex(0x8FB7D9)}, {0.45f, Hex(0xA9B8E0)}, {0.75f, Hex(0xEEF2FF)}}));
    look.hill = Lit("Hill", Hex(0xFFFFFF),
                    HeightBands("HillBands", {{0.f, Hex(0x4CAF50)}, {0.6f, Hex(0x7ED957)}}));
    look.cloud = Lit("Cloud", Hex(0xFFFFFF));
    look.trunk = Lit("Trunk", Hex(0x8B5A2B));
    look.foliage = Lit("Foliage", Hex(0x2E9E4A));
    look.post = Lit("GoalPost", Hex(0xFFFFFF), Paint("PostTexture", 8, 64, [](float, float v) {
                        // Eight bands along v, alternating from red at v = 0: v = 0.1 gives 0.8
                        // and is red, v = 0.2 gives 1.6 and is white.
                        return std::fmod(v * 8.f, 2.f) < 1.f ? Hex(0xE63946) : Hex(0xFFFFFF);
                    }));
    look.banner =
        Lit("GoalBanner", Hex(0xFFFFFF), Paint("CheckerTexture", 64, 16, [](float u, float v) {
                bool dark = (static_cast<int>(u * 16.f) + static_cast<int>(v * 4.f)) % 2 == 0;
                return dark ? Hex(0x1B1B2F) : Hex(0xFFFFFF);
            }));
    look.berry = Lit("Berry", Hex(0xFF3D6E));
    look.leaf = Lit("Leaf", Hex(0x3DBE4F));
    return look;
}

std::shared_ptr<engine::Texture> MakeSkyGradient(Vector4 top, Vector4 horizon) {
    return Paint("SkyGradient", 4, 256, [top, horizon](float, float v) {
        // Most of the change happens low down, as a clear sky does.
        return Mix(horizon, top, std::pow(v, 0.7f));
    });
}

GameObject* BuildSkyBackdrop(GameObject& camera, std::shared_ptr<const engine::Texture> gradient,
                             float distance, float fieldOfView) {
    auto material = std::make_shared<Material>("Sky", Hex(0xFFFFFF), "Unlit");
    material->SetMainTexture(std::move(gradient));
    // The height of the view at this distance plus a tenth to spare. With the defaults, 2 * 400 *
    // tan(30 degrees) is about 462, and the margin makes it 508. A camera with a wider field of
    // view must pass its own angle, or the quad's edges come into sight.
    float height = 2.f * distance * std::tan(glm::radians(fieldOfView) * 0.5f) * 1.1f;
    // Wide enough for a 3:1 window.
    static const auto quad = Share(engine::Mesh::Quad(1.f, 1.f));
    return AddRenderer(camera, "SkyBackdrop", quad, material, {0.f, 0.f, distance},
                       {height * 3.f, height, 1.f});
}

void BuildPipe(GameObject& object, float length, float radius, PipeEnds ends,
               const SceneryLook& look) {
    AddRenderer(object, "Column", UnitCylinder(12), look.pipe, Vector3(0.f),
                {radius, length, radius});
    // Capped at a quarter of the length, so two rims take up at most half of a short pipe: length
    // 2 and radius 1 give 0.5, not 0.9.
    const float rimHeight = std::min(radius * 0.9f, length * 0.25f);
    auto rim = [&](float y) {
        AddRenderer(object, "Rim", UnitCylinder(12), look.pipeRim, {0.f, y, 0.f},
                    {radius * 1.25f, rimHeight, radius * 1.25f});
    };
    // Each rim's centre sits half a rim inside the end of the column, so the rims add no length to
    // the pipe. Both passes both tests and gets two rims.
    if (ends != PipeEnds::Bottom) rim(length * 0.5f - rimHeight * 0.5f);
    if (ends != PipeEnds::Top) rim(-length * 0.5f + rimHeight * 0.5f);
}

void BuildGoalArch(GameObject& object, float width, float height, const SceneryLook& look) {
    const float postRadius = width * 0.06f;
    for (float side : {-0.5f, 0.5f})
        AddRenderer(object, "Post", UnitCylinder(8), look.post, {side * width, height * 0.5f, 0.f},
                    {postRadius, height, postRadius});
    static const auto banner = Share(Flag(1.f, 1.f));
    // Flag starts at its lower left corner instead of its centre, hence the shift by half the
    // width. It covers 0.78 to 0.98 of the height, and z is scaled by the width so the wave keeps
    // its proportion to the cloth.
    AddRenderer(object, "Banner", banner, look.banner, {-width * 0.5f, height * 0.78f, 0.f},
                {width, height * 0.2f, width});
}

void BuildPlatform(GameObject& object, Vector3 size, const SceneryLook& look) {
    // The grass takes 30% of the slab but no more than 0.25. For a height of 2 the earth is 1.75
    // tall and runs from -1 to 0.75, and the grass fills 0.75 to 1, so the two layers together
    // keep the height asked for.
    const float grassDepth = std::min(size.y * 0.3f, 0.25f);
    AddRenderer(object, "Earth", Share(TiledBox({size.x, size.y - grassDepth, size.z}, 1.f)),
                look.dirt, {0.f, -grassDepth * 0.5f, 0.f}, Vector3(1.f));
    // The extra 2% makes the grass overhang the earth at the sides, which also keeps their side
    // faces from lying in one plane.
    AddRenderer(object, "Grass", Share(TiledBox({size.x * 1.02f, grassDepth, size.z * 1.02f}, 1.f)),
                look.grass, {0.f, size.y * 0.5f - grassDepth * 0.5f, 0.f}, Vector3(1.f));
}

void BuildWall(GameObject& object, Vector3 size, const SceneryLook& look) {
    AddRenderer(object, "Bricks", Share(TiledBox(size, 1.f)), look.brick, Vector3(0.f),
                Vector3(1.f));
}

void BuildFood(GameObject& object, float radius, const SceneryLook& look) {
    AddRenderer(object, "Berry", LowPolySphere(), look.berry, Vector3(0.f), Vector3(radius));
    AddRenderer(object, "Leaf", LowPolySphere(), look.leaf, {radius * 0.35f, radius * 1.05f, 0.f},
                {radius * 0.5f, radius * 0.12f, radius * 0.28f}, {0.f, 0.f, 25.f});
}

void BuildWaterSurface(GameObject& object, float width, float depth, const SceneryLook& look) {
    // Cells are about 2 units wide. A sheet narrower than that truncates to 0 cells, which would
    // produce no triangles, so at least one is kept.
    int cellsX = std::max(1, static_cast<int>(width / 2.f));
    int cellsZ = std::max(1, static_cast<int>(depth / 2.f));
    AddRenderer(object, "Surface", Share(WaterSheet(width, depth, cellsX, cellsZ)), look.water,
                Vector3(0.f), Vector3(1.f));
}

void BuildMountains(GameObject& object, float width, float height, uint32_t seed, bool far,
                    const SceneryLook& look) {
    AddRenderer(object, "Mountains", Share(Mountain(width, height, height * 1.2f, seed)),
                far ? look.farMountain : look.mountain, Vector3(0.f), Vector3(1.f));
}

void BuildHills(GameObject& object, float width, float height, uint32_t seed,
                const SceneryLook& look) {
    // Two overlapping mounds and a few trees on their slopes.
    AddRenderer(object, "Hill", Share(Hill(width * 0.7f, height, height * 2.f, seed)), look.hill,
                {-width * 0.15f, 0.f, 0.f}, Vector3(1.f));
    // The next seed gives this mound other facets than the first, and its offset in x and z keeps
    // the two from coinciding.
    AddRenderer(object, "Hill", Share(Hill(width * 0.55f, height * 0.7f, height * 1.6f, seed + 1)),
                look.hill, {width * 0.25f, 0.f, -height * 0.3f}, Vector3(1.f));
    for (int k = 0; k < 3; ++k) {
        GameObject* tree = object.world().CreateObject("Tree", &object.transform());
        // The second argument of Hash separates the random streams: 1 picks the place, within 40%
        // of the width either side, and 2 picks the tree's size, 0.5 to 0.8 of the hill's height.
        float x = (Hash(k, 1, seed) - 0.5f) * width * 0.8f;
        tree->transform().SetLocalPosition({x, height * 0.25f, -height * 0.9f});
        BuildTree(*tree, height * (0.5f + 0.3f * Hash(k, 2, seed)), look);
    }
}

void BuildTree(GameObject& object, float height, const SceneryLook& look) {
    AddRenderer(object, "Trunk", UnitCylinder(6), look.trunk, {0.f, height * 0.2f, 0.f},
                {height * 0.07f, height * 0.4f, height * 0.07f});
    AddRenderer(object, "Crown", UnitCone(), look.foliage, {0.f, height * 0.65f, 0.f},
                {height * 0.3f, height * 0.7f, height * 0.3f});
}

void BuildClouds(GameObject& object, float width, uint32_t seed, const SceneryLook& look) {
    int count = 2 + static_cast<int>(Hash(3, 3, seed) * 2.f);
    for (int k = 0; k < count; ++k) {
        // Each cloud gets the middle of its own equal slot, so clouds spread out instead of
        // bunching: with two, x is a quarter of the width left and right.
        float x = (-0.5f + (k + 0.5f) / count) * width;
        float y = (Hash(k, 4, seed) - 0.5f) * width * 0.1f;
        float size = width * (0.18f + 0.1f * Hash(k, 5, seed));
        // Multiplying by 7 leaves room for k, which stays below 7, so neighbouring seeds do not
        // hand the same shape to different clouds.
        AddRenderer(object, "Cloud", Share(Cloud(size, seed * 7u + static_cast<uint32_t>(k))),
                    look.cloud, {x, y, 0.f}, Vector3(1.f));
    }
}

}  // namespace game::art
