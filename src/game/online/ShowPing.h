// "PING: 42": the round trip to the room server in milliseconds, on the text of its own object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class ShowPing : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> pingText;

    void Start() override;
    void Update() override;
};

}  // namespace game
