/*
 * Moves each setting through the profile: a handler stores the new value, and the engine, sliders
 * and labels are then set from what was stored. SetQualityGraphic picks a level,
 * HandleQualitySetting derives the render scale from it, and LoadQualitySetting applies both.
 * Start fills in defaults the first time and then applies everything. The sound manager and the
 * dynamic resolution are looked up at each use and skipped when absent, so the stored choice is
 * kept either way.
 */
#include "game/menu/SettingQuality.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/menu/DynamicResolution.h"
#include "game/menu/SoundManager.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"

namespace game {

namespace {

// Gives null when the parent, the child or its button is missing, so callers need a single check.
engine::Button* ButtonAt(engine::Transform* parent, int index) {
    engine::Transform* child = parent ? parent->GetChild(index) : nullptr;
    return child ? child->gameObject().GetComponent<engine::Button>() : nullptr;
}

}  // namespace

float SettingQuality::RenderScaleOf(int qualityLevel) {
    static const float kScales[] = {0.5f, 0.6f, 0.7f, 0.8f};
    // The range test keeps the index inside the four-entry table. A level outside it, a negative
    // one included, gets 0.9.
    if (qualityLevel >= 0 && qualityLevel < 4) return kScales[qualityLevel];
    return 0.9f;
}

void SettingQuality::Start() {
    engine::Application::SetTargetFrameRate(300);
    // A first run stores level 2, which gives a render scale of 0.7. The level must be stored
    // before HandleQualitySetting, which reads it back.
    if (!PlayerProfile::IsFlagSet(ProfileKeys::FirstQualityGraphic)) {
        PlayerProfile::SetInt(ProfileKeys::QualityGraphic, 2);
        HandleQualitySetting();
        PlayerProfile::SetFlag(ProfileKeys::FirstQualityGraphic, true);
    }
    // Runs once per profile and resets the render scale to the value of the stored level, so an
    // existing profile loses a fine-tuned scale this one time. On a fresh profile it repeats the
    // step above with the same result.
    if (!PlayerProfile::IsFlagSet(ProfileKeys::Update1)) {
        HandleQualitySetting();
        PlayerProfile::SetFlag(ProfileKeys::Update1, true);
    }
    LoadQualitySetting();
    if (!PlayerProfile::IsFlagSet(ProfileKeys::FirstMusicSlider)) {
        PlayerProfile::SetFloat(ProfileKeys::MusicSlider, 0.6f);
        PlayerProfile::SetFlag(ProfileKeys::FirstMusicSlider, true);
    }
    float music = PlayerProfile::GetFloat(ProfileKeys::MusicSlider);
    if (engine::Slider* slider = musicSlider.Get()) {
        // Setting the slider to the value it already has notifies nobody; the player's first
        // move must then count.
        if (slider->value() == std::clamp(music, slider->minValue(), slider->maxValue()))
            isReady2 = false;
        slider->SetValue(music);
        ShowTrack();
        engine::Transform* picker = pickMusic.Get();
        if (engine::Button* next = ButtonAt(picker, 1)) {
            next->onClick.RemoveAllListeners();
            next->onClick.AddListener([this] { ButtonNextBackgroundMusic(); });
        }
        if (engine::Button* previous = ButtonAt(picker, 2)) {
            previous->onClick.RemoveAllListeners();
            previous->onClick.AddListener([this] { ButtonPreviousBackgroundMusic(); });
        }
    }
    // Stands outside the slider block so that the stored volume is applied in a scene without the
    // slider too.
    if (SoundManager* sound = SoundManager::Instance.Get())
        sound->SetVolumnBackgroundMusic(std::clamp(music, 0.f, 1.f));
}

void SettingQuality::SetQualityGraphic() {
    int level = PlayerProfile::GetInt(ProfileKeys::QualityGraphic) + 1;
    // Wraps to the first level after the last: with five levels, 4 is followed by 0.
    if (level >= engine::QualitySettings::Current().count()) level = 0;
    PlayerProfile::SetInt(ProfileKeys::QualityGraphic, level);
    HandleQualitySetting();
}

// The scale is stored before LoadQualitySetting runs because that method takes it from the
// profile. The click also sounds when Start calls this, if a sound manager exists by then.
void SettingQuality::HandleQualitySetting() {
    PlayerProfile::SetFloat(ProfileKeys::RenderScale,
                            RenderScaleOf(PlayerProfile::GetInt(ProfileKeys::QualityGraphic)));
    LoadQualitySetting();
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClickRight();
}

void SettingQuality::LoadQualitySetting() {
    engine::QualitySettings& quality = engine::QualitySettings::Current();
    quality.SetQualityLevel(PlayerProfile::GetInt(ProfileKeys::QualityGraphic), true);
    if (nameQualityText) nameQualityText->SetText(quality.level(quality.GetQualityLevel()).name);
    float scale = PlayerProfile::GetFloat(ProfileKeys::RenderScale);
    if (renderScaleSlider) renderScaleSlider->SetValue(scale);
    // The scale is read again because moving the slider may run OnValueChangedRenderScale, which
    // stores the slider's own value.
    if (DynamicResolution* resolution = DynamicResolution::Instance.Get())
        resolution->SetScale(PlayerProfile::GetFloat(ProfileKeys::RenderScale));
}

void SettingQuality::OnValueChangedRenderScale() {
    if (!renderScaleSlider) return;
    PlayerProfile::SetFloat(ProfileKeys::RenderScale, renderScaleSlider->value());
    renderScaleSlider->SetValue(PlayerProfile::GetFloat(ProfileKeys::RenderScale));
    if (DynamicResolution* resolution = DynamicResolution::Instance.Get())
        resolution->SetScale(PlayerProfile::GetFloat(ProfileKeys::RenderScale));
}

void SettingQuality::OnValueChangedMusic() {
    if (!musicSlider) return;
    // Swallows the notification caused by the start-up set: the slider is put back to the stored
    // volume and nothing is saved. From then on a change is stored and passed to the sound
    // manager.
    if (isReady2) {
        musicSlider->SetValue(PlayerProfile::GetFloat(ProfileKeys::MusicSlider));
        isReady2 = false;
        return;
    }
    float value = musicSlider->value();
    PlayerProfile::SetFloat(ProfileKeys::MusicSlider, value);
    if (SoundManager* sound = SoundManager::Instance.Get())
        sound->SetVolumnBackgroundMusic(std::clamp(value, 0.f, 1.f));
}

void SettingQuality::ShowTrack() {
    engine::Transform* picker = pickMusic.Get();
    engine::Transform* holder = picker ? picker->GetChild(0) : nullptr;
    engine::Transform* label = holder ? holder->GetChild(0) : nullptr;
    if (!label) return;
    // The stored index starts at 0 and the label at 1, so track 0 reads "Music #1".
    if (auto* text = label->gameObject().GetComponent<engine::Text>())
        text->SetText("Music #" +
                      std::to_string(PlayerProfile::GetInt(ProfileKeys::IDBackgroundMusic) + 1));
}

void SettingQuality::ButtonNextBackgroundMusic() {
    SoundManager* sound = SoundManager::Instance.Get();
    if (sound) sound->ButtonNextBackgroundMusic();
    // The label is built from the stored track index, so it is refreshed only after the sound
    // manager has been asked to change track.
    ShowTrack();
    if (sound) sound->PlayClickRight();
}

void SettingQuality::ButtonPreviousBackgroundMusic() {
    SoundManager* sound = SoundManager::Instance.Get();
    if (sound) sound->ButtonPreviousBackgroundMusic();
    ShowTrack();
    if (sound) sound->PlayClickRight();
}

}  // namespace game
