/*
 * Shows the entry whose index is stored in the profile and, in the same first frame, stores the
 * index for the next appearance, so the rotation moves on whether or not the button is pressed.
 */
#include "game/menu/PopupAds.h"

#include "engine/app/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menu/StoreLinks.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"

namespace game {

void PopupAds::Start() {
    int count = static_cast<int>(listCover.size());
    if (!PlayerProfile::IsFlagSet(ProfileKeys::FirstIDGamePopupAds)) {
        // With fewer than ten covers this is negative, and the range check below turns it into 0.
        PlayerProfile::SetInt(ProfileKeys::IDGamePopupAds, count - 10);
        PlayerProfile::SetFlag(ProfileKeys::FirstIDGamePopupAds, true);
    }
    int id = PlayerProfile::GetInt(ProfileKeys::IDGamePopupAds);
    if (id < 0 || id >= count) {
        // A stored entry this list does not have (a shorter list in this build): start over.
        engine::Debug::LogWarning("Popup: stored entry " + std::to_string(id) +
                                  " is outside the list; showing entry 0");
        id = 0;
    }
    if (count > 0) {
        if (coverImage) coverImage->SetTexture(listCover[id]);
        if (nameGameText && id < static_cast<int>(listNameGame.size()))
            nameGameText->SetText(listNameGame[id]);
        if (buttonLinkToStore)
            buttonLinkToStore->onClick.AddListener([this, id] { LinkToStore(id); });
    }
    // With 25 covers a fresh profile shows 15, 16, 17, 19 and so on up to 24, then 0. The wrap
    // test follows the skip, so with 19 covers entry 17 leads to 0.
    int next = id + 1;
    if (next == 18) next += 1;
    if (next > count - 1) next = 0;
    PlayerProfile::SetInt(ProfileKeys::IDGamePopupAds, next);
}

void PopupAds::LinkToStore(int idGame) {
    if (storeLinks) storeLinks->OpenGame(idGame);
}

}  // namespace game
