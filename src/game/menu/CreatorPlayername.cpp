#include "game/menu/CreatorPlayername.h"

#include "engine/app/Random.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "game/menu/MenuManager.h"
#include "game/menu/SoundManager.h"
#include "game/profile/PlayerName.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"

namespace game {

bool CreatorPlayername::IsAcceptedName(const std::string& name) {
    // A character outside the basic plane, such as most emoji, counts as two units.
    size_t length = engine::Utf8::Utf16Length(name);
    return length >= kMinLength && length <= kMaxLength;
}

void CreatorPlayername::Start() {
    gameObject().SetActive(!PlayerProfile::IsFlagSet(ProfileKeys::FirstPlayername));
}

void CreatorPlayername::ShowName() {
    if (MenuManager* menu = MenuManager::Instance.Get())
        if (menu->namePlayerText)
            menu->namePlayerText->SetText(
                CleanPlayerName(PlayerProfile::GetString(ProfileKeys::NamePlayer)));
}

void CreatorPlayername::OnSubmit() {
    std::string name = CleanPlayerName(inputField ? inputField->text() : "");
    if (!IsAcceptedName(name)) return;
    PlayerProfile::SetFlag(ProfileKeys::FirstPlayername, true);
    gameObject().SetActive(false);
    PlayerProfile::SetString(ProfileKeys::NamePlayer, name);
    ShowName();
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClickRight();
}

void CreatorPlayername::OnCancel() {
    // Once a name exists, cancelling keeps it and just closes the panel.
    if (!PlayerProfile::IsFlagSet(ProfileKeys::FirstPlayername)) {
        PlayerProfile::SetString(ProfileKeys::NamePlayer,
                                 "PLAYER#" + std::to_string(engine::Random::Range(0, 100000)));
        ShowName();
        PlayerProfile::SetFlag(ProfileKeys::FirstPlayername, true);
    }
    gameObject().SetActive(false);
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClickRight();
}

}  // namespace game
