// The splash scene's animation: the background goes from white to black in the first quarter
// second, then back to white while the logo fades in over a second and a half; the picture holds
// until six seconds have passed and the menu is loaded.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

namespace game {

class BackgroundLogo : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> background;  // scene
    engine::Ref<engine::Image> logo;        // scene
    float time = 0.f;
    float color = 1.f;

    void Update() override;
};

}  // namespace game
