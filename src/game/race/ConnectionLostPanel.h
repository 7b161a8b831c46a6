// The pause panel's form for a lost connection. Online, once the server has gone while the game
// connects or searches, the race manager opens the pause panel in this form: the reason stands
// in place of the title, and RETRY (a new connection and search) takes the place of resuming
// and restarting a search that can no longer go on; MENU stays. The form stays for the rest of
// the scene, however often the panel is closed and opened again.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class ConnectionLostPanel : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> reasonText;
    engine::Ref<engine::GameObject> retryButton;
    // What the panel shows while the race can still go on: the title, RESUME, RESTART.
    std::vector<engine::Ref<engine::GameObject>> hiddenWhenLost;

    // Switches the panel to this form, saying `reason`, and opens it.
    void Show(const std::string& reason);
};

}  // namespace game
