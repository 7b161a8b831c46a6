// The cross-promotion popup: one sibling game (cover and name) each time it appears, with a
// button to its store page. The rotation advances on every first frame of the popup and skips
// entry 18; a fresh install starts ten entries before the end of the list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
class Text;
class Texture;
}  // namespace engine

namespace game {

class StoreLinks;

class PopupAds : public engine::Behaviour {
  public:
    std::vector<std::shared_ptr<const engine::Texture>> listCover;  // scene
    std::vector<std::string> listNameGame;                          // scene
    engine::Ref<engine::Image> coverImage;                          // scene
    engine::Ref<engine::Text> nameGameText;                         // scene
    engine::Ref<engine::Button> buttonLinkToStore;                  // scene
    std::shared_ptr<const StoreLinks> storeLinks;                   // scene

    void Start() override;
    void LinkToStore(int idGame);
};

}  // namespace game
