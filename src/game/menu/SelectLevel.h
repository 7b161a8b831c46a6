// The level grid of the menu's level panel: nine slots per page for the selected game type, the
// unlocked levels enabled, paging forward and back, and the chosen level stored as the one the
// race plays next. Slot i on page p stands for level i + 9 p.
//
// Every refresh re-reads the profile (999 unlock flags for the page count, two per slot), which
// is cheap because refreshes follow player actions only. Level buttons get their level as a
// run-time click action, so a refresh removes exactly what the previous one added and keeps what
// the scene wired (entering the race).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace game {

class SelectLevel : public engine::Behaviour {
  public:
    static constexpr int kPageStride = 9;

    // Slot i is child i; its child 0 carries the level button, its child 1 the level number.
    engine::Ref<engine::Transform> parentLevel;  // scene
    engine::Ref<engine::Button> buttonNext;      // scene
    engine::Ref<engine::Button> buttonPrevious;  // scene
    int page = 0;
    int maxPage = 0;
    int maxLevel = 999;

    void Start() override;

    void HandleSelectLevelUI1();
    void HandleSelectLevelUI2();
    void SetCurrentLevel(int level);
    void ButtonNext();
    void ButtonPrevious();

  private:
    void Refresh(bool recomputePage);
};

}  // namespace game
