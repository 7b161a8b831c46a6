// The graphics and music settings: the engine quality level, the render scale, the music volume
// and the background track, all kept in the profile and applied again on the component's first
// frame. It sits where that first frame runs at every menu start (not inside the settings panel,
// which may stay closed), so what the player chose is in force from the menu on.
//
// Setting a quality level always resets the render scale to that level's value; the slider can
// then fine-tune it until the next change of level.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace game {

class SettingQuality : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> nameQualityText;      // scene, optional
    engine::Ref<engine::Slider> renderScaleSlider;  // scene, optional
    engine::Ref<engine::Slider> musicSlider;        // scene, optional
    // Child 0's child 0 is the track label, child 1 the next button, child 2 the previous one.
    engine::Ref<engine::Transform> pickMusic;  // scene
    // The next notification of musicSlider is the one our own start-up set causes.
    bool isReady2 = true;

    // 0.5 for level 0 up to 0.9 for level 4 and above.
    static float RenderScaleOf(int qualityLevel);

    void Start() override;

    void SetQualityGraphic();
    void HandleQualitySetting();
    void LoadQualitySetting();
    void OnValueChangedRenderScale();
    void OnValueChangedMusic();
    void ButtonNextBackgroundMusic();
    void ButtonPreviousBackgroundMusic();

  private:
    void ShowTrack();
};

}  // namespace game
