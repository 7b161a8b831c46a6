#include "game/race/UIPanel.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/menu/SoundManager.h"

namespace game {

void UIPanel::ClosePanel() {
    // The restore's first step sets the time scale at once; hiding the panel then ends it.
    StartSequence(ReturnTimeScaleNormal());
    gameObject().SetActive(false);
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClickRight();
}

engine::Sequence UIPanel::ReturnTimeScaleNormal() {
    while (engine::Time::timeScale() != 1.f) {
        engine::Time::SetTimeScale(1.f);
        co_await engine::NextFrame();
    }
}

}  // namespace game
