// What a race scene tells its race manager about the race it holds: the game type, what the race
// measures and how the HUD shows it, where the best is kept, and how long a level is. The scene's
// builder sets it (from the game-type table in types/GameTypes.h); the race manager, the birds and
// the course read it instead of asking which scene is active, so an online scene of a game type is
// the same configuration with the race manager `Online`.
#pragma once

namespace game {

// "TypeGame" values.
enum class GameType { Dashing = 0, Jumping1 = 1, Jumping2 = 2, Flying1 = 3, Flying2 = 4 };

struct RaceSetup {
    // The HUD shows a distance ("37M": "DASHING", "JUMPING 1", the climbs) or the time survived
    // ("01:05": "FLYING 1").
    enum class Measure { Distance, Time };
    // What a level asks for: a course `roadDistance` long, or an amount of food (`maxCountFood`).
    enum class LevelGoal { Road, Food };

    GameType type = GameType::Dashing;
    Measure measure = Measure::Distance;
    LevelGoal levelGoal = LevelGoal::Road;
    // The level's length for level index L (from 0) is levelSlope x L + levelBase.
    int levelSlope = 3;
    int levelBase = 8;
    // The profile key of the stored best, shown by the offline HUD and kept by the bird's end.
    const char* bestKey = "";
    // Metres a second, with a safe margin, that this type's bird can cover in any direction but
    // down (a fall is gravity's and never gains a place): online, no peer's distance or stream
    // may claim more of its bird than this over the time raced (birds/BirdLimits.h).
    float topSpeed = 0.f;

    int LevelLength(int level) const { return levelSlope * level + levelBase; }
    int TypeNumber() const { return static_cast<int>(type); }
};

}  // namespace game
