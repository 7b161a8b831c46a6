// The preview bird's skins: swipes change the body skin round the list both ways, the face button
// cycles the faces, and the preview's materials show the selection.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "game/menu/MenuFixture.h"
#include "game/menu/SkinModify.h"
#include "game/race/Swipe.h"

using namespace game;

namespace {

// Changes the preview bird's skins by swipe and by button, and checks the stored index in
// PlayerProfile as well as the texture on the material. StartPreview stores the body index before
// it starts the menu, because the preview opens on the stored skin. It also fills `skins` and
// `count`, so it must run before the other helpers. Indexes start at 0 and wrap at both ends of
// the list.
class Skins : public testing_support::MenuFixture {
  protected:
    SkinModify* skins = nullptr;
    int count = 0;

    void StartPreview(int body) {
        PlayerProfile::SetString("FirstPlayername", "OK");
        PlayerProfile::SetInt("IDSkinBody", body);
        StartMenu();
        skins = world->FindObjectOfType<SkinModify>();
        ASSERT_NE(skins, nullptr);
        count = static_cast<int>(skins->mainTextureBody.size());
        ASSERT_GE(count, 8);
    }
    // A negative dx selects the previous skin and a positive one the next. The press, the move and
    // the release each get a frame, and the drift of 5 pixels in height keeps the path slightly
    // slanted.
    void Swipe(float dx) {
        world->input().PointerDown({960, 540});
        Frames(1);
        world->input().PointerMove({960 + dx, 545});
        Frames(1);
        world->input().PointerUp();
        Frames(1);
    }
    int Body() { return PlayerProfile::GetInt("IDSkinBody"); }
    bool BodyShows(int skin) {
        return skins->materialBody->mainTexture() == skins->mainTextureBody[skin];
    }
};

}  // namespace

TEST_F(Skins, SwipesWrapRoundTheBodySkinsBothWays) {
    StartPreview(0);
    EXPECT_TRUE(BodyShows(0));
    Swipe(-120);
    EXPECT_EQ(Body(), count - 1);
    EXPECT_TRUE(BodyShows(count - 1));
    EXPECT_TRUE(Visible("buttonBuy")) << "a skin not owned offers the purchase";
    Swipe(120);
    EXPECT_EQ(Body(), 0);
    Swipe(120);
    EXPECT_EQ(Body(), 1);
    EXPECT_TRUE(BodyShows(1));
}

TEST_F(Skins, ALeftAndARightSwipeInOneFrameLeaveTheSkin) {
    StartPreview(3);
    auto* swipe = skins->GetComponent<game::Swipe>();
    // One gesture cannot go both ways, so the flags are set by hand and Update is called directly.
    // The two steps cancel out at 3, and both flags must be cleared or a later frame would act on
    // them.
    swipe->isEventHandleLeft = true;
    swipe->isEventHandleRight = true;
    skins->Update();
    EXPECT_EQ(Body(), 3);
    EXPECT_TRUE(BodyShows(3));
    EXPECT_FALSE(swipe->isEventHandleLeft);
    EXPECT_FALSE(swipe->isEventHandleRight);
}

TEST_F(Skins, SwipesOverAnOpenPanelChangeNothing) {
    StartPreview(2);
    Click("PanelSetting");
    Swipe(-150);
    EXPECT_EQ(Body(), 2);
    Click("buttonCloseSetting");
    // The same swipe now works, from 2 to 1, so it was the open panel that held it back.
    Swipe(-150);
    EXPECT_EQ(Body(), 1);
}

TEST_F(Skins, TheFaceButtonCyclesTheFaces) {
    StartPreview(0);
    int faces = static_cast<int>(skins->mainTextureFace.size());
    ASSERT_GE(faces, 4);
    for (int i = 1; i <= faces; ++i) {
        Click("ChangeFace");
        EXPECT_EQ(PlayerProfile::GetInt("IDSkinFace"), i % faces);
        EXPECT_EQ(skins->materialFace->mainTexture(), skins->mainTextureFace[i % faces]);
    }
}

TEST_F(Skins, AStoredSkinOutsideTheListFallsBackToTheStarter) {
    // One index lies below the list and the other, 40, beyond its end. Both are stored before the
    // menu starts.
    PlayerProfile::SetInt("IDSkinFace", -4);
    StartPreview(40);
    EXPECT_EQ(Body(), 0);
    EXPECT_EQ(PlayerProfile::GetInt("IDSkinFace"), 0);
    EXPECT_TRUE(BodyShows(0));
    EXPECT_TRUE(Visible("buttonStart"));
}
