#include "engine/scene/SceneRegistry.h"

#include "engine/core/World.h"

namespace engine {

SceneRegistry& SceneRegistry::Global() {
    static SceneRegistry registry;
    return registry;
}

int SceneRegistry::Register(std::string name, std::function<void(World&)> build) {
    for (auto& scene : scenes_) {
        if (scene.name == name) {
            // Registering a name again swaps its builder but keeps its index, so names stay unique
            // and later scenes don't shift.
            scene.build = std::move(build);
            return scene.buildIndex;
        }
    }
    int index = static_cast<int>(scenes_.size());
    // Appending can move the vector's elements, so a pointer from Find must not be kept across
    // this.
    scenes_.push_back({std::move(name), index, std::move(build)});
    return index;
}

const SceneDefinition* SceneRegistry::Find(const std::string& name) const {
    for (const auto& scene : scenes_)
        if (scene.name == name) return &scene;
    return nullptr;
}

const SceneDefinition* SceneRegistry::Find(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size())) return nullptr;
    return &scenes_[static_cast<size_t>(buildIndex)];
}

namespace SceneManager {
SceneInfo GetActiveScene() {
    return World::Current().activeScene();
}
void LoadScene(const std::string& name) {
    World::Current().RequestSceneLoad(name);
}
void LoadScene(int buildIndex) {
    const SceneDefinition* scene = World::Current().scenes().Find(buildIndex);
    // A char, not "#": GCC 12 at -O3 reports a one-letter string literal + std::string as an
    // overlapping copy (a false -Wrestrict).
    World::Current().RequestSceneLoad(scene ? scene->name : '#' + std::to_string(buildIndex));
}
}  // namespace SceneManager

}  // namespace engine
