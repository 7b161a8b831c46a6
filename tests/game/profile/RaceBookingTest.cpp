// The end of an offline race books its coins, best and finished-race count as one: the profile
// file holds all of them or, when a write is refused (a trigger stands in for a full disk or an
// I/O error at that moment), none, while the values still hold for this run.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "game/RaceFixture.h"
#include "game/profile/ProfileKeys.h"
#include "game/types/dashing/Bird1.h"

using namespace game;

namespace {

class RaceBooking : public testing_support::RaceFixture, public testing::WithParamInterface<bool> {
  protected:
    void RefuseWritesOf(const char* key) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.File("profile.db").c_str(), &db), SQLITE_OK);
        std::string sql =
            std::string("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = '") + key +
            "' BEGIN SELECT RAISE(ABORT, 'refused'); END;";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
};

TEST_P(RaceBooking, TheFileHoldsTheWholeBookingOrNoneOfIt) {
    bool refused = GetParam();
    PlayerProfile::SetFloat(ProfileKeys::BestDistanceGameplay1, 0.5f);
    PlayerProfile::SetString(ProfileKeys::OfflineMode, "Endless");
    // The count is the last write of the booking.
    if (refused) RefuseWritesOf(ProfileKeys::CountRateGame);
    Start("Gameplay1");
    Frames(1);
    auto* bird = Find<Bird1>();
    ASSERT_NE(bird, nullptr);
    Tap();
    Seconds(4);  // one hop, then down to the ground
    ASSERT_EQ(bird->statusPlayer, Bird::StatusPlayer::End);
    float best = PlayerProfile::GetFloat(ProfileKeys::BestDistanceGameplay1);
    ASSERT_GT(best, 0.5f);
    EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::Coin), 5);
    EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::CountRateGame), 1);

    world.reset();
    engine::PrefsStore::Current().Close();
    ASSERT_TRUE(engine::PrefsStore::Current().Open(dir.File("profile.db")));
    EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::Coin), refused ? 0 : 5);
    EXPECT_EQ(PlayerProfile::GetInt(ProfileKeys::CountRateGame), refused ? 0 : 1);
    EXPECT_EQ(PlayerProfile::GetFloat(ProfileKeys::BestDistanceGameplay1), refused ? 0.5f : best);
}

INSTANTIATE_TEST_SUITE_P(Writes, RaceBooking, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Refused" : "Stored"; });

}  // namespace
