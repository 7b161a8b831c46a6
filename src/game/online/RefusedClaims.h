// A peer whose word about a bird is impossible (a distance no bird covers in the time raced, a
// stream faster than the bird flies, health it never ate) is refused on every claim, but said in
// the log once per peer, kind of claim and race: a peer that keeps sending would fill the log.
#pragma once

#include <set>
#include <string>
#include <utility>

#include "engine/core/EngineModule.h"

namespace engine {
class World;
}

namespace game {

class RefusedClaims : public engine::EngineModule {
  public:
    // Logs "<what> from player <sender> refused: <why>" the first time `sender` has a `what`
    // refused in this race (scene).
    static void Note(engine::World& world, int sender, const std::string& what,
                     const std::string& why);

    void OnSceneLoaded() override { logged_.clear(); }

  private:
    std::set<std::pair<int, std::string>> logged_;
};

}  // namespace game
