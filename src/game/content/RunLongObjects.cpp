#include "game/content/RunLongObjects.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/ads/AdManager.h"
#include "game/content/art/Music.h"
#include "game/content/art/SoundEffects.h"
#include "game/menu/DynamicResolution.h"
#include "game/menu/FullScreenMode.h"
#include "game/menu/SoundManager.h"
#include "game/profile/KeyBindingsProfile.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"

namespace game::content {

namespace {

// The settings apply the stored music volume once the menu is up; the tracks start at it already
// so a player who turned the music down does not hear it loud during the splash.
float StartingMusicVolume() {
    // Until the flag is set the stored slider is not read and 0.6 applies. After that the value is
    // clamped, so a stored 1.4 gives 1 and -0.2 gives 0.
    if (!PlayerProfile::IsFlagSet(ProfileKeys::FirstMusicSlider)) return 0.6f;
    return std::clamp(PlayerProfile::GetFloat(ProfileKeys::MusicSlider), 0.f, 1.f);
}

}  // namespace

void RegisterSoundTemplates() {
    struct OneShot {
        const char* name;
        std::shared_ptr<const engine::AudioClip> (*clip)();
    };
    for (OneShot sound :
         {OneShot{"SoundDash", art::DashSound}, OneShot{"SoundJump", art::JumpSound}}) {
        // The builder captures `sound` by copy because the loop variable ends with its iteration,
        // while the template may be built later. Play-on-awake makes each copy sound by itself
        // when it appears.
        engine::TemplateRegistry::Global().Register(
            {sound.name,
             {},
             engine::Math::Identity(),
             {1, 1, 1},
             "Untagged",
             [sound](engine::GameObject& root) {
                 auto* source = root.AddComponent<engine::AudioSource>();
                 source->SetClip(sound.clip());
                 source->SetPlayOnAwake(true);
             }});
    }
}

void AddRunLongObjects(engine::World& world) {
    engine::GameObject* sound = world.CreateObject("SoundManager");
    auto* source = sound->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    engine::GameObject* music = world.CreateObject("BackgroundMusic", &sound->transform());
    const auto& tracks = art::MusicTracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
        engine::GameObject* track =
            world.CreateObject("Track" + std::to_string(i), &music->transform());
        auto* player = track->AddComponent<engine::AudioSource>();
        player->SetClip(tracks[i]);
        player->SetPlayOnAwake(false);
        player->SetLoop(true);
        player->SetVolume(StartingMusicVolume());
    }
    auto* manager = sound->AddComponent<SoundManager>();
    manager->clickRight = art::ClickRightSound();
    manager->clickWrong = art::ClickWrongSound();
    manager->soundDash = world.templates().Find("SoundDash");
    manager->soundJump = world.templates().Find("SoundJump");

    world.CreateObject("DynamicResolution")->AddComponent<DynamicResolution>();
    world.CreateObject("FullScreenMode")->AddComponent<FullScreenMode>();
    world.CreateObject("AdManager")->AddComponent<AdManager>();
    // The player's own keys play from the first scene of a run, whichever that is.
    LoadKeyBindings(world.input().bindings());
}

}  // namespace game::content
