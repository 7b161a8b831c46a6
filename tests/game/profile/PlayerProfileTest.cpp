// The profile as the game uses it: catalogue defaults, key spellings, flags and the trial key,
// over a real profile file.
#include <gtest/gtest.h>

#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/TempDir.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"

namespace {

using game::PlayerProfile;
namespace Keys = game::ProfileKeys;

// Exercises the profile's typed getters and setters against a real store file in a temporary
// directory. The accessors take no store argument and work on the shared PrefsStore::Current(), so
// SetUp has to open it before a test body runs and TearDown closes it before the directory member
// goes away. Reopen separates a value that was merely set from one that reached the file. The key
// spellings need no store, so they are checked by a plain TEST outside the fixture.
class PlayerProfileTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(engine::PrefsStore::Current().Open(path)); }
    void TearDown() override { engine::PrefsStore::Current().Close(); }
    // Opens the same path again, so a later read can succeed only from what the file holds.
    void Reopen() {
        engine::PrefsStore::Current().Close();
        ASSERT_TRUE(engine::PrefsStore::Current().Open(path));
    }
    // Must stay declared before path, whose initializer calls dir.File; members are built in
    // declaration order.
    testing_support::TempDir dir;
    std::string path = dir.File("profile.db");
};

TEST_F(PlayerProfileTest, FreshProfileReadsTheCatalogueDefaults) {
    EXPECT_EQ(PlayerProfile::GetInt(Keys::Coin), 0);
    EXPECT_EQ(PlayerProfile::GetInt(Keys::TypeGame), 0);
    EXPECT_EQ(PlayerProfile::GetInt(game::CurrentLevelKey(4)), 0);
    // A default given by the caller is returned for a key that was never written, here 1000.
    EXPECT_EQ(PlayerProfile::GetInt(Keys::Elo, 1000), 1000);
    EXPECT_EQ(PlayerProfile::GetFloat(Keys::BestTimeGameplay4), 0.0f);
    EXPECT_EQ(PlayerProfile::GetString(Keys::NamePlayer), "");
    EXPECT_FALSE(PlayerProfile::IsFlagSet(game::LevelModeKey(0, 0)));
    EXPECT_EQ(PlayerProfile::GetTimeIDTry(0), game::ProfileValues::NoTrial);
}

// Stored profiles depend on these exact spellings.
TEST(ProfileKeysTest, IndexedKeysAppendDecimalNumbers) {
    // Numbers are appended without separator or padding: (3, 105) gives "3105". The tutorial key
    // alone counts from one, so index 0 is spelled 1.
    const std::pair<std::string, const char*> cases[] = {
        {game::CurrentLevelKey(0), "CurrentLevel0"},
        {game::CurrentLevelKey(4), "CurrentLevel4"},
        {game::LevelModeKey(0, 12), "LevelMode012"},
        {game::LevelModeKey(4, 0), "LevelMode40"},
        {game::LevelModeKey(3, 105), "LevelMode3105"},
        {game::SkinBodyKey(0), "SkinBody0"},
        {game::SkinBodyKey(11), "SkinBody11"},
        {game::TimeIDTryKey(7), "TimeIDTry7"},
        {game::TutorialGameplayKey(0), "TutorialGameplay1"},
        {game::TutorialGameplayKey(4), "TutorialGameplay5"},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

TEST_F(PlayerProfileTest, FlagWrittenEmptyReadsAsNeverWritten) {
    const std::string key = game::SkinBodyKey(3);
    PlayerProfile::SetFlag(key, true);
    EXPECT_TRUE(PlayerProfile::IsFlagSet(key));
    EXPECT_EQ(PlayerProfile::GetString(key), "OK");
    PlayerProfile::SetFlag(key, false);
    Reopen();
    EXPECT_FALSE(PlayerProfile::IsFlagSet(key));
    // Compared with an unwritten key instead of a literal, so a cleared flag must look the same as
    // one never set.
    EXPECT_EQ(PlayerProfile::GetString(key), PlayerProfile::GetString("NeverWritten"));
    // Only the exact marker counts.
    PlayerProfile::SetString(key, "ok");
    EXPECT_FALSE(PlayerProfile::IsFlagSet(key));
}

// Zero is a valid start, so callers must compare with -1 (NoTrial) and not test for zero. Writing
// -1 puts a key back to its unset reading.
TEST_F(PlayerProfileTest, TrialStartReadsMinusOneUntilWrittenAndMidnightIsARealStart) {
    EXPECT_EQ(PlayerProfile::GetTimeIDTry(2), -1);
    PlayerProfile::SetInt(game::TimeIDTryKey(2), 0);
    EXPECT_EQ(PlayerProfile::GetTimeIDTry(2), 0);
    PlayerProfile::SetInt(game::TimeIDTryKey(2), -1);
    EXPECT_EQ(PlayerProfile::GetTimeIDTry(2), -1);
    EXPECT_EQ(PlayerProfile::GetTimeIDTry(3), -1);
}

// A getter does not convert between kinds: the text "12" reads as 0 coins, or as the caller's own
// default of 7.
TEST_F(PlayerProfileTest, ValueOfAnotherKindReadsTheDefault) {
    PlayerProfile::SetString(Keys::Coin, "12");
    PlayerProfile::SetInt(Keys::NamePlayer, 5);
    PlayerProfile::SetInt(Keys::MusicSlider, 1);
    PlayerProfile::SetFloat(game::TimeIDTryKey(1), 30.0f);
    EXPECT_EQ(PlayerProfile::GetInt(Keys::Coin), 0);
    EXPECT_EQ(PlayerProfile::GetInt(Keys::Coin, 7), 7);
    EXPECT_EQ(PlayerProfile::GetString(Keys::NamePlayer), "");
    EXPECT_EQ(PlayerProfile::GetFloat(Keys::MusicSlider), 0.0f);
    EXPECT_EQ(PlayerProfile::GetTimeIDTry(1), -1);
}

TEST_F(PlayerProfileTest, WritesAreReadBackAtOnceAndAfterAReopen) {
    PlayerProfile::SetInt(Keys::Coin, 250);
    // 123.25 has an exact binary form, so the exact comparison after the reopen is valid.
    PlayerProfile::SetFloat(Keys::BestDistanceGameplay1, 123.25f);
    PlayerProfile::SetString(Keys::OfflineMode, game::ProfileValues::OfflineLevel);
    EXPECT_EQ(PlayerProfile::GetInt(Keys::Coin), 250);
    Reopen();
    EXPECT_EQ(PlayerProfile::GetInt(Keys::Coin), 250);
    EXPECT_EQ(PlayerProfile::GetFloat(Keys::BestDistanceGameplay1), 123.25f);
    EXPECT_EQ(PlayerProfile::GetString(Keys::OfflineMode), "Level");
}

}  // namespace
