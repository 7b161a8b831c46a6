#include "game/race/OwnPlace.h"

namespace game {

bool OwnPlaceIsFixed(GameType type, RaceManager::StatusGame statusGame,
                     Bird::StatusPlayer statusPlayer, bool fell, int positionGoal) {
    bool running = statusGame == RaceManager::StatusGame::Start ||
                   statusGame == RaceManager::StatusGame::Playing;
    if (!running || statusPlayer != Bird::StatusPlayer::End) return false;
    switch (type) {
        case GameType::Flying1:
            // The online check records the place on the first check after the fall.
            return fell && positionGoal > 0;
        case GameType::Dashing:
        case GameType::Jumping1:
        case GameType::Jumping2:
        case GameType::Flying2:
            break;
    }
    return false;
}

}  // namespace game
