#include "game/content/Content.h"

#include "engine/scene/SceneRegistry.h"
#include "game/content/Gameplay1Scene.h"
#include "game/content/RunLongObjects.h"

namespace game {

void RegisterContent() {
    content::RegisterSoundTemplates();
    content::RegisterGameplay1Templates();
    // The build order: the registration order below.
    engine::SceneRegistry::Global().Register("Gameplay1", content::BuildGameplay1);
}

}  // namespace game
