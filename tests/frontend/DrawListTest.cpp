// What the renderer draws and in which order: solid before translucent, translucent from the
// back, nothing hidden or without a mesh; and what each quality level costs.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "frontend/render/DrawList.h"
#include "frontend/render/QualityProfile.h"

namespace {

using namespace engine;

// Each test fills the world through Add, turns it into draw lists with Gather and compares the
// result by name. This works because Add gives the object and its material the same name, so a
// list of material names reads as a list of objects.
class DrawListTest : public ::testing::Test {
  protected:
    // The alpha of `color` and the texture decide which list the draw falls into, and `at` decides
    // its depth. Without a texture only the colour counts. The returned pointer belongs to the
    // object in `world`, so tests may change the renderer but not delete it.
    MeshRenderer* Add(const char* name, Vector3 at, Vector4 color,
                      std::shared_ptr<const Texture> texture = nullptr) {
        GameObject* object = world.CreateObject(name);
        object->transform().SetPosition(at);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetMesh(mesh);
        auto material = std::make_shared<Material>(name, color);
        material->SetMainTexture(std::move(texture));
        renderer->SetSharedMaterial(material);
        return renderer;
    }
    // The callback answers whether a texture has see-through pixels. It looks at pixel (0, 0)
    // only, so a test texture must show its alpha in that corner. It dereferences `t` unchecked
    // and therefore relies on being asked only about materials that have a texture.
    frontend::DrawList Gather() {
        // Looking along +z from the origin.
        return frontend::GatherDraws(
            world, Vector3(0.f), Vector3(0.f, 0.f, 1.f),
            [](const std::shared_ptr<const Texture>& t) { return t->GetPixel(0, 0).a < 255; });
    }
    // Keeps the order of the draws, so comparing the result with a list checks the sequence as
    // well as the members.
    static std::vector<std::string> Names(const std::vector<frontend::Draw>& draws) {
        std::vector<std::string> names;
        for (const auto& d : draws) names.push_back(d.material->name());
        return names;
    }

    World world;
    // One box shared by the renderers, so that draws differ only in material and position.
    std::shared_ptr<const Mesh> mesh = std::make_shared<const Mesh>(Mesh::Box());
};

TEST_F(DrawListTest, TranslucentSurfacesComeLastFromTheBack) {
    Add("near water", {0.f, 0.f, 2.f}, {1.f, 1.f, 1.f, 0.5f});
    Add("ground", {0.f, 0.f, 5.f}, {1.f, 1.f, 1.f, 1.f});
    Add("far water", {0.f, 0.f, 9.f}, {1.f, 1.f, 1.f, 0.5f});
    // The texture is filled with alpha 0 while the material's colour has alpha 1, so only the
    // texture callback can move this draw to the translucent list.
    auto face = Texture::Create("face", 2, 2, {0, 0, 0, 0});
    Add("face", {0.f, 0.f, 4.f}, {1.f, 1.f, 1.f, 1.f}, face);
    Add("bird", {0.f, 0.f, 3.f}, {1.f, 1.f, 1.f, 1.f}, Texture::Create("skin", 2, 2));

    frontend::DrawList list = Gather();
    // The solid draws are not sorted front to back: ground at z = 5 precedes bird at z = 3, which
    // is the order they were added in.
    EXPECT_EQ(Names(list.opaque), (std::vector<std::string>{"ground", "bird"}));
    // The eye is at the origin looking along +z, so z is the depth: 9, then 4, then 2. The order
    // of adding was 2, 9, 4, so the list must really have been sorted.
    EXPECT_EQ(Names(list.translucent),
              (std::vector<std::string>{"far water", "face", "near water"}));
}

TEST_F(DrawListTest, HiddenDisabledAndEmptyRenderersDrawNothing) {
    // Three different ways to drop out: the whole object is inactive, only the component is
    // disabled, or there is nothing to draw. Each would otherwise be a solid white draw in the
    // opaque list, and the last renderer proves that the list is not simply empty.
    Add("hidden", {0.f, 0.f, 1.f}, Vector4(1.f))->gameObject().SetActive(false);
    Add("disabled", {0.f, 0.f, 1.f}, Vector4(1.f))->SetEnabled(false);
    Add("no mesh", {0.f, 0.f, 1.f}, Vector4(1.f))->SetMesh(nullptr);
    Add("shown", {0.f, 0.f, 1.f}, Vector4(1.f));
    EXPECT_EQ(Names(Gather().opaque), (std::vector<std::string>{"shown"}));
}

TEST_F(DrawListTest, EveryMaterialSlotIsADraw) {
    MeshRenderer* renderer = Add("first", {0.f, 0.f, 1.f}, Vector4(1.f));
    // Slot 0 keeps the material from Add and slot 1 gets a new one. The single mesh must then give
    // two draws, in slot order.
    renderer->SetSharedMaterials(
        {renderer->sharedMaterial(), std::make_shared<Material>("second")});
    EXPECT_EQ(Names(Gather().opaque), (std::vector<std::string>{"first", "second"}));
}

// Compares each level with the one before it, which is enough to show that the costs never fall
// from the first level to the last. The sample limit of 4 is the same for each call, so
// differences come from the level alone.
TEST(QualityProfileTest, FinerLevelsNeverCostLessAndStayWithinTheGpu) {
    QualitySettings quality;
    frontend::QualityProfile previous = frontend::ProfileFor(quality.level(0), 0, 4, 16.f);
    for (int i = 1; i < quality.count(); ++i) {
        frontend::QualityProfile p = frontend::ProfileFor(quality.level(i), i, 4, 16.f);
        EXPECT_GE(p.samples, previous.samples) << quality.level(i).name;
        EXPECT_GE(p.shadowMapSize, previous.shadowMapSize) << quality.level(i).name;
        // Comparing the numeric values relies on the filtering modes being declared from coarse to
        // fine.
        EXPECT_GE(static_cast<int>(p.filtering), static_cast<int>(previous.filtering));
        EXPECT_GE(p.anisotropy, previous.anisotropy);
        EXPECT_LE(p.samples, 4) << "capped by the GPU";
        previous = p;
    }
    // After the loop `previous` holds the last level. Without this check, a function that returned
    // one and the same profile for each level would pass the comparisons above.
    EXPECT_NE(frontend::ProfileFor(quality.level(0), 0, 4, 16.f), previous)
        << "the cheapest and the finest level differ";
    EXPECT_EQ(frontend::ProfileFor(quality.level(quality.count() - 1), quality.count() - 1, 0, 1.f)
                  .samples,
              0)
        << "no multisampling where the GPU has none";
}

}  // namespace

// The steps a phone's GPU (and software GL) feels most: multisampling only from High on, and the
// per-pixel lighting only from Medium on.
TEST(QualityProfileTest, MultisamplingFromHighAndPerPixelLightFromMedium) {
    QualitySettings quality;
    for (int i = 0; i < quality.count(); ++i) {
        frontend::QualityProfile p = frontend::ProfileFor(quality.level(i), i, 8, 16.f);
        const std::string& name = quality.level(i).name;
        // Ties the rule to the position in the level list, while the next check goes by name.
        // Inserting or reordering levels shifts the meaning of the 3.
        EXPECT_EQ(p.samples > 0, i >= 3) << name;
        EXPECT_EQ(p.vertexLighting, name == "Very Low" || name == "Low") << name;
    }
}
