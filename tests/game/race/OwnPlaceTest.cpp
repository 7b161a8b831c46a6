// When a player leaving a running online race keeps its place: only a "FLYING 1" bird that fell
// and had its place recorded, and only while the race still runs.
#include <gtest/gtest.h>

#include "game/race/OwnPlace.h"

using namespace game;
using Game = RaceManager::StatusGame;
using Player = Bird::StatusPlayer;

TEST(OwnPlace, FixedOnlyForAFallenFlyingBirdWhosePlaceWasRecordedWhileTheRaceRuns) {
    struct Case {
        const char* what;
        GameType type;
        Game game;
        Player player;
        bool fell;
        int positionGoal;
        bool fixed;
    } cases[] = {
        {"fell, place taken at its death", GameType::Flying1, Game::Playing, Player::End, true, 4,
         true},
        {"fell during the countdown's last moment", GameType::Flying1, Game::Start, Player::End,
         true, 2, true},
        {"fell, no check since", GameType::Flying1, Game::Playing, Player::End, true, 0, false},
        {"still flying", GameType::Flying1, Game::Playing, Player::Playing, false, 0, false},
        {"still flying with a stale place", GameType::Flying1, Game::Playing, Player::Playing,
         false, 1, false},
        {"not yet started", GameType::Flying1, Game::Start, Player::Ready, false, 0, false},
        {"ended without a fall", GameType::Flying1, Game::Playing, Player::End, false, 3, false},
        {"race over: the results book it", GameType::Flying1, Game::End, Player::End, true, 3,
         false},
        {"still searching", GameType::Flying1, Game::SearchingForPlayer, Player::End, true, 3,
         false},
        // Ranked by distance: a bird behind can still pass the one that is out.
        {"dashing bird out", GameType::Dashing, Game::Playing, Player::End, true, 2, false},
        {"jumping 1 bird out", GameType::Jumping1, Game::Playing, Player::End, true, 2, false},
        {"jumping 2 bird out", GameType::Jumping2, Game::Playing, Player::End, true, 2, false},
        {"flying 2 bird out", GameType::Flying2, Game::Playing, Player::End, true, 2, false},
        {"dashing bird racing", GameType::Dashing, Game::Playing, Player::Playing, false, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OwnPlaceIsFixed(c.type, c.game, c.player, c.fell, c.positionGoal), c.fixed)
            << c.what;
}
