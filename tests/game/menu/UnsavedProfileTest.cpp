// A profile that cannot be saved says so on the menu, with the reason, for as long as it cannot:
// one that could not be opened at start, and one whose writes the system refuses for a while.
#include <fstream>

#include "engine/prefs/RefusedWrites.h"
#include "game/menu/MenuFixture.h"
#include "game/profile/ProfileKeys.h"

namespace {

class UnsavedProfileTest : public testing_support::MenuFixture {
  protected:
    // A player with a name, so the menu opens on its main screen.
    void StartNamed() {
        game::PlayerProfile::SetFlag(game::ProfileKeys::FirstPlayername, true);
        StartMenu();
    }
    std::string Line() { return TextOf("unsavedProfileText"); }
};

}  // namespace

TEST_F(UnsavedProfileTest, AProfileThatCannotBeOpenedIsToldOnTheMenu) {
    std::ofstream(dir.File("plain")) << "a file, not a folder";
    engine::PrefsStore::Current().Open(dir.File("plain/profile.db"));
    StartNamed();
    ASSERT_TRUE(Visible("unsavedProfileText"));
    EXPECT_EQ(Line().rfind("YOUR PROGRESS CANNOT BE SAVED: ", 0), 0u) << Line();
    EXPECT_GT(Line().size(), std::string("YOUR PROGRESS CANNOT BE SAVED: ").size())
        << "with a reason";
    Click("ChangeTypeGame");
    EXPECT_EQ(TextOf("nameTypeGame1"), "DASHING");
    EXPECT_TRUE(Visible("unsavedProfileText")) << "a write kept in memory saves nothing";
}

TEST_F(UnsavedProfileTest, RefusedWritesAreToldUntilTheFileTakesThem) {
    StartNamed();
    EXPECT_FALSE(Visible("unsavedProfileText")) << "a sound profile says nothing";
    int type = game::PlayerProfile::GetInt(game::ProfileKeys::TypeGame);
    {
        testing_support::RefusedWrites refused;
        if (!refused.active()) GTEST_SKIP() << "the file size limit cannot be set here";
        Click("ChangeTypeGame");  // stores the next game type
        Frames(1);
        ASSERT_TRUE(Visible("unsavedProfileText"));
        EXPECT_EQ(Line().rfind("YOUR PROGRESS CANNOT BE SAVED: ", 0), 0u) << Line();
    }
    Click("ChangeTypeGame");
    Frames(1);
    EXPECT_FALSE(Visible("unsavedProfileText")) << "the file took the next write";
    engine::PrefsStore copy;
    ASSERT_TRUE(copy.Open(dir.File("profile.db")));
    EXPECT_EQ(copy.GetInt(game::ProfileKeys::TypeGame), (type + 2) % 5);
}
