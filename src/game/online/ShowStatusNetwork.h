// The status line of an online scene while it connects and looks for a room: the room client's
// state, spaced into words (" Connected To Master"), with the moving dots. On the first frame in
// a room it hands the race managers over to searching for players and goes quiet for good; from
// then on they write the line themselves. A connection that fails or drops before that shows
// its reason in the player's words (ConnectionLoss.h) in place of the state.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class ShowStatusNetwork : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> statusNetworkText;

    // "ConnectedToMaster" -> " Connected To Master".
    static std::string SpacedStateName(const std::string& name);

    void Update() override;
};

}  // namespace game
