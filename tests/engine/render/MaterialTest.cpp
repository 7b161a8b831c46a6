// Shared materials and a renderer's own copy: what changes where.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {

using engine::Material;
using engine::MeshRenderer;

// Tests what happens when several renderers share one material and when one of them takes its own
// copy. Each renderer the fixture makes is given body, so a texture written through body shows on
// all of them. Calling material() on a renderer swaps in a copy that it alone uses, until
// SetSharedMaterial hands body back. One further test covers refused texture sizes and texels
// outside the picture.
class MaterialTest : public ::testing::Test {
  protected:
    MeshRenderer* Renderer(const char* name) {
        auto* renderer = world.CreateObject(name)->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(body);
        return renderer;
    }
    engine::World world;
    std::shared_ptr<Material> body = std::make_shared<Material>("BirdBody");
    // The tests tell the two skins apart by pointer: comparing shared_ptrs compares addresses, not
    // texels.
    std::shared_ptr<const engine::Texture> skin1 = engine::Texture::Create("skin1", 4, 4);
    std::shared_ptr<const engine::Texture> skin2 = engine::Texture::Create("skin2", 4, 4);
};

TEST_F(MaterialTest, AChangeToASharedMaterialShowsOnEveryRenderer) {
    MeshRenderer* a = Renderer("a");
    MeshRenderer* b = Renderer("b");
    body->SetTexture("_MainTex", skin1);
    EXPECT_EQ(a->sharedMaterial()->mainTexture(), skin1);
    EXPECT_EQ(b->sharedMaterial()->GetTexture(Material::kMainTex), skin1);
    EXPECT_EQ(body->GetTexture("_BumpMap"), nullptr);
}

TEST_F(MaterialTest, ARenderersOwnCopyChangesThatRendererOnly) {
    body->SetMainTexture(skin1);
    MeshRenderer* mine = Renderer("mine");
    MeshRenderer* other = Renderer("other");

    // This call installs the copy as well as returning it, which is why sharedMaterial() on mine
    // gives skin2 below.
    Material& own = mine->material();
    own.SetMainTexture(skin2);

    EXPECT_EQ(&mine->material(), &own);  // the same copy from then on
    EXPECT_EQ(own.name(), "BirdBody (Instance)");
    EXPECT_EQ(mine->sharedMaterial()->mainTexture(), skin2);
    EXPECT_EQ(other->sharedMaterial()->mainTexture(), skin1);
    EXPECT_EQ(body->mainTexture(), skin1);

    // A newly given material is shared again until the next copy.
    mine->SetSharedMaterial(body);
    EXPECT_NE(&mine->material(), body.get());
    EXPECT_EQ(body->mainTexture(), skin1);
}

TEST(TextureTest, BadSizesAndPixelsOutsideAreRefused) {
    EXPECT_EQ(engine::Texture::Create("empty", 0, 8), nullptr);
    EXPECT_EQ(engine::Texture::Create("huge", 8, engine::Texture::kMaxSize + 1), nullptr);

    auto face = engine::Texture::Create("face", 2, 2, {0, 0, 0, 255});
    uint64_t version = face->version();
    face->SetPixel(1, 0, {255, 0, 0, 255});
    // Column 2 is one past the last in a 2 by 2 picture. The accepted write to (1, 0) is then read
    // at index 1, so x runs fastest in pixels().
    face->SetPixel(2, 0, {0, 255, 0, 255});
    EXPECT_EQ(face->pixels()[1], (engine::Color32{255, 0, 0, 255}));
    EXPECT_EQ(face->GetPixel(-1, 0), (engine::Color32{}));
    EXPECT_GT(face->version(), version);
}

}  // namespace
