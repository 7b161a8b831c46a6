// Pictures painted on demand: nothing is painted until someone looks at the texels, then the
// whole picture is painted once; writing a texel first paints the rest.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Texture.h"

namespace {

using engine::Color32;
using engine::Texture;

TEST(Texture, OnDemandPaintsOnceWhenFirstLookedAt) {
    struct Case {
        const char* what;
        void (*look)(Texture& t);
    } cases[] = {
        {"pixels", [](Texture& t) { (void)t.pixels(); }},
        {"one texel", [](Texture& t) { (void)t.GetPixel(1, 1); }},
        {"a write",
         [](Texture& t) {
             t.SetPixel(0, 0, {9, 9, 9, 9});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int painted = 0;
        auto texture = Texture::CreateOnDemand("picture", 4, 3, [&painted](int x, int y) {
            ++painted;
            return Color32{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 255};
        });
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width(), 4);
        EXPECT_EQ(painted, 0);
        uint64_t version = texture->version();
        c.look(*texture);
        c.look(*texture);
        EXPECT_EQ(painted, 12);
        EXPECT_EQ(texture->GetPixel(3, 2), (Color32{3, 2, 0, 255}));
        // Painting is no change the renderer has to upload again; a write is.
        bool wrote = std::string(c.what) == "a write";
        EXPECT_EQ(texture->version() != version, wrote);
        if (wrote) {
            EXPECT_EQ(texture->GetPixel(0, 0), (Color32{9, 9, 9, 9}));
        }
    }
}

}  // namespace
