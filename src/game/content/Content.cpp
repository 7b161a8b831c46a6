/*
 * Registers the sound and race templates, then twelve scenes, each as a name paired with its
 * builder. No scene is built here: the builders are handed over, not called.
 */
#include "game/content/Content.h"

#include "engine/scene/SceneRegistry.h"
#include "game/content/MenuScene.h"
#include "game/content/RunLongObjects.h"
#include "game/content/SplashScene.h"
#include "game/types/dashing/Gameplay1Scene.h"
#include "game/types/flying/Gameplay4Scene.h"
#include "game/types/flying/Gameplay5Scene.h"
#include "game/types/jumping1/Gameplay2Scene.h"
#include "game/types/jumping2/Gameplay3Scene.h"

namespace game {

void RegisterContent() {
    // Templates come first, so they are in place before this function registers its first scene.
    content::RegisterSoundTemplates();
    content::RegisterGameplay1Templates();
    content::RegisterGameplay2Templates();
    content::RegisterGameplay3Templates();
    content::RegisterGameplay4Templates();
    content::RegisterGameplay5Templates();

    // The build order is the registration order: the splash scene, "Menu", the five offline race
    // scenes "Gameplay1" to "Gameplay5", then the five online ones.
    engine::SceneRegistry& scenes = engine::SceneRegistry::Global();
    // Each call takes the next place in the build order, so inserting or moving a line shifts the
    // scenes after it.
    scenes.Register(content::kSplashSceneName, content::BuildSplash);
    scenes.Register(content::kMenuSceneName, content::BuildMenu);
    scenes.Register("Gameplay1", content::BuildGameplay1);
    scenes.Register("Gameplay2", content::BuildGameplay2);
    scenes.Register("Gameplay3", content::BuildGameplay3);
    scenes.Register("Gameplay4", content::BuildGameplay4);
    scenes.Register("Gameplay5", content::BuildGameplay5);
    // Each online scene sits five places after its offline twin: "Gameplay1" is third and
    // "Gameplay1Multiplayer" eighth. Keep both groups in the same sequence to preserve that
    // distance.
    scenes.Register("Gameplay1Multiplayer", content::BuildGameplay1Multiplayer);
    scenes.Register("Gameplay2Multiplayer", content::BuildGameplay2Multiplayer);
    scenes.Register("Gameplay3Multiplayer", content::BuildGameplay3Multiplayer);
    scenes.Register("Gameplay4Multiplayer", content::BuildGameplay4Multiplayer);
    scenes.Register("Gameplay5Multiplayer", content::BuildGameplay5Multiplayer);
}

}  // namespace game
