// `aviora --headless --bot HOST:PORT`: the game as a bot player that a room server sends to a
// room that waits for players. It keeps no profile on disk (the profile lives in memory for the
// run), takes the name its server gives it (or one from our list) and skins at random, plays with
// its autopilot, and ends once its race has ended and its result is booked, when its server goes,
// or when it found no room to join (the game's matchmaking quits instead of making a room).
#pragma once

#include <cstdint>

namespace engine {
class World;
}

namespace frontend {

class BotPlayer {
  public:
    // The bot's name and skins, into the profile of this run.
    static void Dress(uint32_t seed);
    // After each frame: true once the bot's part is over.
    bool Done(engine::World& world, double frameTime);

  private:
    double endedFor_ = 0.0;
    bool connected_ = false;
};

}  // namespace frontend
