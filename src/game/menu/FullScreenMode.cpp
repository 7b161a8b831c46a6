#include "game/menu/FullScreenMode.h"

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"

namespace game {

void FullScreenMode::Awake() {
    if (world().FindObjectsOfType<FullScreenMode>(true).size() > 1) {
        world().DestroyImmediate(&gameObject());
        return;
    }
    Instance = this;
    world().DontDestroyOnLoad(&gameObject());
    if (PlayerProfile::IsFlagSet(ProfileKeys::FullScreen)) engine::Application::SetFullScreen(true);
    // Only what changes from here on is the player's choice: full screen forced for this run
    // alone is not remembered.
    remembered_ = engine::Application::FullScreen();
}

void FullScreenMode::Update() {
    Remember();
}

void FullScreenMode::OnApplicationQuit() {
    Remember();
}

void FullScreenMode::Remember() {
    const bool now = engine::Application::FullScreen();
    if (now == remembered_) return;
    PlayerProfile::SetFlag(ProfileKeys::FullScreen, now);
    remembered_ = now;
}

}  // namespace game
