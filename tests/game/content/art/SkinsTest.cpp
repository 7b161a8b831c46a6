// The skins: enough of them, each telling apart from the others at a glance, opaque bodies and
// faces that leave the head's colour showing round the eyes.
#include <gtest/gtest.h>

#include <cmath>

#include "game/content/art/BodySkins.h"
#include "game/content/art/FaceSkins.h"

namespace {

using engine::Color32;
using engine::Texture;

// Mean colour difference per channel (0..255) between two same-sized pictures.
double Difference(const Texture& a, const Texture& b) {
    double total = 0.0;
    for (size_t k = 0; k < a.pixels().size(); ++k) {
        const Color32 p = a.pixels()[k], q = b.pixels()[k];
        total +=
            std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a);
    }
    return total / (4.0 * a.pixels().size());
}

double TransparentShare(const Texture& t) {
    size_t clear = 0;
    for (const Color32& p : t.pixels()) clear += p.a == 0;
    return static_cast<double>(clear) / t.pixels().size();
}

TEST(SkinsTest, AtLeastEightOpaqueBodySkinsAllDifferent) {
    auto skins = game::art::MakeBodySkins();
    ASSERT_GE(skins.size(), 8u);
    for (size_t i = 0; i < skins.size(); ++i) {
        ASSERT_NE(skins[i], nullptr);
        EXPECT_EQ(TransparentShare(*skins[i]), 0.0) << skins[i]->name();
        for (const Color32& p : skins[i]->pixels()) ASSERT_EQ(p.a, 255) << skins[i]->name();
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(Difference(*skins[i], *skins[j]), 20.0)
                << skins[i]->name() << " looks like " << skins[j]->name();
    }
}

TEST(SkinsTest, SkinsAreTheSameOnEveryRun) {
    auto first = game::art::MakeBodySkins(), second = game::art::MakeBodySkins();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i]->pixels(), second[i]->pixels());
}

TEST(SkinsTest, AtLeastFourFacesWithEyesOnAClearHead) {
    auto faces = game::art::MakeFaceSkins();
    ASSERT_GE(faces.size(), 4u);
    for (size_t i = 0; i < faces.size(); ++i) {
        const Texture& face = *faces[i];
        EXPECT_GT(TransparentShare(face), 0.7) << face.name() << ": the head shows round the face";
        // Something is drawn on the front half of the head, at eye height, on both sides.
        for (float u : {0.4f, 0.6f}) {
            int opaque = 0;
            int x0 = static_cast<int>(u * face.width());
            for (int x = x0 - 12; x <= x0 + 12; ++x)
                for (int y = face.height() / 2; y < face.height() * 3 / 4; ++y)
                    opaque += face.GetPixel(x, y).a > 200;
            EXPECT_GT(opaque, 40) << face.name() << " has nothing at u = " << u;
        }
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(Difference(face, *faces[j]), 1.0)
                << face.name() << " looks like " << faces[j]->name();
    }
}

}  // namespace
