/*
 * Draws one page of levels from the unlock flags and the current level that the profile holds for
 * the selected game type. Both public refreshes end in Refresh and differ only in whether the page
 * is worked out again from the current level or kept as it is. The paging buttons move the page
 * first and then redraw, while a level button only stores its level.
 */
#include "game/menu/SelectLevel.h"

#include <algorithm>

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"

namespace game {

void SelectLevel::Start() {
    HandleSelectLevelUI1();
}

void SelectLevel::HandleSelectLevelUI1() {
    Refresh(true);
}

void SelectLevel::HandleSelectLevelUI2() {
    Refresh(false);
}

void SelectLevel::Refresh(bool recomputePage) {
    int type = PlayerProfile::GetInt(ProfileKeys::TypeGame);
    // Gaps are counted as they are: the count is of unlocked levels, not the highest one.
    int unlocked = 0;
    for (int level = 0; level < maxLevel; ++level)
        if (PlayerProfile::IsFlagSet(LevelModeKey(type, level))) ++unlocked;
    // Page numbers start at 0, so 20 unlocked levels give a last page of 2. A current level of 12
    // opens page 13 / 9 = 1.
    maxPage = unlocked / kPageStride;
    if (recomputePage) page = (PlayerProfile::GetInt(CurrentLevelKey(type)) + 1) / kPageStride;

    if (engine::Transform* slots = parentLevel.Get()) {
        for (int i = 0; i < slots->childCount(); ++i) {
            engine::Transform* slot = slots->GetChild(i);
            // Slot 4 on page 2 is level 22, and its label reads 23 because levels are stored from
            // 0 but shown from 1.
            int level = i + kPageStride * page;
            if (engine::Transform* child = slot->GetChild(0)) {
                if (auto* button = child->gameObject().GetComponent<engine::Button>()) {
                    button->onClick.RemoveAllListeners();
                    button->onClick.AddListener([this, level] { SetCurrentLevel(level); });
                    button->SetInteractable(PlayerProfile::IsFlagSet(LevelModeKey(type, level)));
                }
            }
            if (engine::Transform* child = slot->GetChild(1))
                if (auto* text = child->gameObject().GetComponent<engine::Text>())
                    text->SetText(std::to_string(level + 1));
        }
    }

    // With a last page of 2, page 0 enables only next, page 1 both and page 2 only previous. With
    // a last page of 0 both are off.
    if (maxPage > 0 && page < maxPage) {
        if (buttonNext) buttonNext->SetInteractable(true);
        if (buttonPrevious) buttonPrevious->SetInteractable(page != 0);
    } else if (maxPage <= 0 || page == maxPage) {
        if (buttonNext) buttonNext->SetInteractable(false);
        if (buttonPrevious) buttonPrevious->SetInteractable(maxPage > 0);
    }
    // A page past the last one (the current level beyond the unlocked count) leaves both as
    // they were.
}

void SelectLevel::SetCurrentLevel(int level) {
    int type = PlayerProfile::GetInt(ProfileKeys::TypeGame);
    PlayerProfile::SetInt(CurrentLevelKey(type), level);
    engine::Debug::Log("Current level of game type " + std::to_string(type) + ": " +
                       std::to_string(PlayerProfile::GetInt(CurrentLevelKey(type))));
}

// The page-keeping refresh is needed here, since HandleSelectLevelUI1 would recompute the page
// from the current level and undo the step.
void SelectLevel::ButtonNext() {
    page = std::min(page + 1, maxPage);
    HandleSelectLevelUI2();
}

void SelectLevel::ButtonPrevious() {
    page = std::max(page - 1, 0);
    HandleSelectLevelUI2();
}

}  // namespace game
