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

// Top speeds. Each is the fastest the type's bird moves by its own physics and content, in any
// direction but down, times 1.5 so that no honest bird is ever refused. The best autopilot
// (`aviora --headless --scene GameplayN --autopilot 1 --seconds 20 --state`) keeps well below
// them: 3.0 m/s in "DASHING" (it never dashes), 2.0 in "JUMPING 1", 1.4 in "JUMPING 2" and 2.4
// in "FLYING 2", measured as distance over time.
// - "DASHING": the dash, 7 m/s straight ahead (a hop is 200 N on 1 kg: 4 m/s up, at the 3 m/s
//   cruise: 5 m/s) -> 11.
// - "JUMPING 1": a full charge pushes 600 N forward and 800 N up on 1.75 kg for one 0.02 s step:
//   6.9 m/s and 9.1 m/s, 11.4 m/s together -> 17.
// - "JUMPING 2": a full charge pushes 1000 N on 1.25 kg along the aim: 16 m/s -> 24.
// - "FLYING 1" and "FLYING 2": 25 N up against 1.8 kg of weight (4.1 m/s² left over) with a drag
//   of 0.7 levels out at 5.8 m/s up, the 3 N to the side at 2.4 m/s: 6.3 m/s -> 10.
RaceSetup Setup(GameType type) {
    using Measure = RaceSetup::Measure;
    using LevelGoal = RaceSetup::LevelGoal;
    RaceSetup setup;
    setup.type = type;
    switch (type) {
        case GameType::Dashing:
            setup.levelSlope = 3;
            setup.levelBase = 8;
            setup.bestKey = ProfileKeys::BestDistanceGameplay1;
            setup.topSpeed = 11.f;
            break;
        case GameType::Jumping1:
            setup.levelSlope = 2;
            setup.levelBase = 17;
            setup.bestKey = ProfileKeys::BestDistanceGameplay2;
            setup.topSpeed = 17.f;
            break;
        case GameType::Jumping2:
            setup.levelSlope = 1;
            setup.levelBase = 5;
            setup.bestKey = ProfileKeys::BestDistanceGameplay3;
            setup.topSpeed = 24.f;
            break;
        case GameType::Flying1:
            setup.measure = Measure::Time;
            setup.levelGoal = LevelGoal::Food;
            setup.levelSlope = 1;
            setup.levelBase = 1;
            setup.bestKey = ProfileKeys::BestTimeGameplay4;
            setup.topSpeed = 10.f;
            break;
        case GameType::Flying2:
            setup.levelSlope = 4;
            setup.levelBase = 11;
            setup.bestKey = ProfileKeys::BestDistanceGameplay5;
            setup.topSpeed = 10.f;
            break;
    }
    return setup;
}

}  // namespace game::GameTypes
