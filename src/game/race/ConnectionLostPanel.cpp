#include "game/race/ConnectionLostPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/race/RaceActions.h"

namespace game {

void ConnectionLostPanel::Show(const std::string& reason) {
    for (const engine::Ref<engine::GameObject>& part : hiddenWhenLost) game::Show(part, false);
    SetText(reasonText, reason);
    if (engine::Text* text = reasonText.Get()) text->gameObject().SetActive(true);
    game::Show(retryButton, true);
    gameObject().SetActive(true);
}

}  // namespace game
