#include "game/content/RunLongObjects.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/menu/SoundManager.h"

namespace game::content {

void RegisterSoundTemplates() {
    for (const char* name : {"SoundDash", "SoundJump"}) {
        engine::TemplateRegistry::Global().Register(
            {name,
             {},
             engine::Math::Identity(),
             {1, 1, 1},
             "Untagged",
             [](engine::GameObject& root) {
                 auto* source = root.AddComponent<engine::AudioSource>();
                 source->SetPlayOnAwake(true);
             }});
    }
}

void AddRunLongObjects(engine::World& world) {
    engine::GameObject* sound = world.CreateObject("SoundManager");
    auto* source = sound->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    engine::GameObject* music = world.CreateObject("BackgroundMusic", &sound->transform());
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* track =
            world.CreateObject("Track" + std::to_string(i), &music->transform());
        auto* player = track->AddComponent<engine::AudioSource>();
        player->SetPlayOnAwake(false);
        player->SetLoop(true);
        player->SetVolume(0.6f);
    }
    auto* manager = sound->AddComponent<SoundManager>();
    manager->soundDash = world.templates().Find("SoundDash");
    manager->soundJump = world.templates().Find("SoundJump");
}

}  // namespace game::content
