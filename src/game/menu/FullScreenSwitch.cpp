#include "game/menu/FullScreenSwitch.h"

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "game/menu/SoundManager.h"

namespace game {

void FullScreenSwitch::Update() {
    ShowState();
}

void FullScreenSwitch::Toggle() {
    engine::Application::SetFullScreen(!engine::Application::FullScreen());
    ShowState();
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClickRight();
}

void FullScreenSwitch::ShowState() {
    const bool full = engine::Application::FullScreen();
    if (switchOn && switchOn->activeSelf() != full) switchOn->SetActive(full);
    if (switchOff && switchOff->activeSelf() == full) switchOff->SetActive(!full);
}

}  // namespace game
