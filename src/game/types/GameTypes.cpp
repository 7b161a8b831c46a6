/*
 * Turns a game type into its label, its scene names and its race setup. The three string lookups
 * share one range check, so a stored number can be passed to them untested, while Setup takes the
 * enum and fills a fresh RaceSetup.
 */
#include "game/types/GameTypes.h"

#include "game/profile/ProfileKeys.h"

namespace game::GameTypes {

bool IsValid(int type) {
    return type >= 0 && type < kCount;
}

std::string Label(int type) {
    // The type is the index, so the labels must stay in the order of the type numbers.
    static const char* const kLabels[kCount] = {"DASHING", "JUMPING 1", "JUMPING 2", "FLYING 1",
                                                "FLYING 2"};
    return IsValid(type) ? kLabels[type] : "";
}

std::string OfflineScene(int type) {
    // Types count from 0 and scenes from 1, so type 3 gives "Gameplay4".
    return IsValid(type) ? "Gameplay" + std::to_string(type + 1) : "";
}

std::string OnlineScene(int type) {
    return IsValid(type) ? OfflineScene(type) + "Multiplayer" : "";
}

}  // namespace game::GameTypes

namespace game::GameTypes {

RaceSetup Setup(GameType type) {
    using Measure = RaceSetup::Measure;
    using LevelGoal = RaceSetup::LevelGoal;
    // Whatever a case does not assign keeps its RaceSetup default; measure and levelGoal are
    // changed for Flying1 alone.
    RaceSetup setup;
    setup.type = type;
    switch (type) {
        case GameType::Dashing:
            setup.levelSlope = 3;
            setup.levelBase = 8;
            setup.bestKey = ProfileKeys::BestDistanceGameplay1;
            break;
        case GameType::Jumping1:
            setup.levelSlope = 2;
            setup.levelBase = 17;
            setup.bestKey = ProfileKeys::BestDistanceGameplay2;
            break;
        case GameType::Jumping2:
            setup.levelSlope = 1;
            setup.levelBase = 5;
            setup.bestKey = ProfileKeys::BestDistanceGameplay3;
            break;
        case GameType::Flying1:
            setup.measure = Measure::Time;
            setup.levelGoal = LevelGoal::Food;
            setup.levelSlope = 1;
            setup.levelBase = 1;
            setup.bestKey = ProfileKeys::BestTimeGameplay4;
            break;
        case GameType::Flying2:
            setup.levelSlope = 4;
            setup.levelBase = 11;
            setup.bestKey = ProfileKeys::BestDistanceGameplay5;
            break;
    }
    return setup;
}

}  // namespace game::GameTypes
