// The scenes of the build: each has a name, a build index and a builder that creates its objects.
// Content registers them once at start-up; the world loads them by name or index.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class World;

struct SceneDefinition {
    std::string name;
    int buildIndex = 0;
    std::function<void(World&)> build;
};

class SceneRegistry {
  public:
    static SceneRegistry& Global();
    // Appends a scene; its build index is its position in the build order.
    int Register(std::string name, std::function<void(World&)> build);
    const SceneDefinition* Find(const std::string& name) const;
    const SceneDefinition* Find(int buildIndex) const;
    const std::vector<SceneDefinition>& All() const { return scenes_; }
    void Clear() { scenes_.clear(); }

  private:
    std::vector<SceneDefinition> scenes_;
};

// The active scene as behaviours see it.
struct SceneInfo {
    std::string name;
    int buildIndex = -1;
};

namespace SceneManager {
SceneInfo GetActiveScene();
// Loads at the end of the current frame. An unknown name is logged as an error and ignored.
void LoadScene(const std::string& name);
void LoadScene(int buildIndex);
}  // namespace SceneManager

}  // namespace engine
