// The menu's preview bird: shows the selected body and face skins by setting the main texture of
// the bird's body and face materials (shared by the parts of the bird), changes the body
// skin on a left or right swipe and the face skin on a button. Browsing selects a skin at once,
// owned or not; the menu decides whether it may race.
//
// In an online race scene (one with a room manager) it does nothing: each bird there is coloured
// by its slot, and a swipe is a move of the race.
//
// The swipe is read from the whole screen, so while a panel covers the preview (a slider being
// dragged in the settings, say) swipes are dropped rather than taken as skin changes.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Material;
class Texture;
}  // namespace engine

namespace game {

class Swipe;

class SkinModify : public engine::Behaviour {
  public:
    std::shared_ptr<engine::Material> materialBody;                       // scene
    std::shared_ptr<engine::Material> materialFace;                       // scene
    std::vector<std::shared_ptr<const engine::Texture>> mainTextureBody;  // scene
    std::vector<std::shared_ptr<const engine::Texture>> mainTextureFace;  // scene
    std::vector<engine::Ref<engine::GameObject>> coveringPanels;          // scene
    engine::Ref<Swipe> swipe;

    void Start() override;
    void Update() override;
    void ChangeFace();

  private:
    void ApplyTextures();
    bool Covered() const;
};

}  // namespace game
