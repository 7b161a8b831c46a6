#include "game/race/UIPanel.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/menu/SoundManager.h"
#include "game/race/RaceSequences.h"

namespace game {

void UIPanel::ClosePanel() {
    // The restore's first step sets the time scale at once; hiding the panel then ends it.
    StartSequence(ReturnTimeScaleNormal());
    gameObject().SetActive(false);
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClickRight();
}

engine::Sequence UIPanel::ReturnTimeScaleNormal() {
    return RestoreTimeScale();
}

}  // namespace game
