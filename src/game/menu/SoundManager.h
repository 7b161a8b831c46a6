// The one component that plays the game's sounds, alive for the whole run: one background music
// track out of several (children of its first child), the two UI clicks, and one-shot dash and
// jump sound copies. Muting covers the clicks and the one-shot copies, never the music.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
class Transform;
struct Template;
}  // namespace engine

namespace game {

class SoundManager : public engine::Behaviour {
  public:
    static constexpr float kOneShotLifetime = 1.5f;

    static inline engine::InstanceSlot<SoundManager> Instance;

    engine::Transform* listBackgroundMusic = nullptr;
    engine::AudioSource* audioSource = nullptr;
    std::shared_ptr<const engine::AudioClip> clickRight;  // scene
    std::shared_ptr<const engine::AudioClip> clickWrong;  // scene
    const engine::Template* soundJump = nullptr;          // scene
    const engine::Template* soundDash = nullptr;          // scene

    void Awake() override;
    void Start() override;

    void PlayBackgroundMusic();
    void SetVolumnBackgroundMusic(float value);
    void ButtonNextBackgroundMusic();
    void ButtonPreviousBackgroundMusic();
    void PlayClickRight();
    void PlayClickWrong();
    void PlaySoundDash();
    void PlaySoundJump();
    void Mute();
    void Normal();

  private:
    void PlayClick(const std::shared_ptr<const engine::AudioClip>& clip);
    void PlayOneShot(const engine::Template* sound);
    int TrackCount() const;
};

}  // namespace game
