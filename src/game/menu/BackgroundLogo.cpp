/*
 * Computes both image colours from the time added up so far, so the animation does not depend on
 * the frame rate.
 */
#include "game/menu/BackgroundLogo.h"

#include "engine/scene/SceneRegistry.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"

namespace game {

void BackgroundLogo::Update() {
    time += engine::Time::deltaTime();
    float logoAlpha = 0.f;
    if (time <= 0.25f) {
        color = 1.f - engine::Math::Clamp01(4.f * time);
    } else {
        // Starts from 0 where the first phase ended; at one second it is 0.75 / 1.5 = 0.5.
        color = engine::Math::Clamp01((time - 0.25f) / 1.5f);
        logoAlpha = color;
    }
    if (background) background->SetColor({color, color, color, 1.f});
    if (logo) logo->SetColor({1.f, 1.f, 1.f, logoAlpha});
    if (time > 6.f) engine::SceneManager::LoadScene("Menu");
}

}  // namespace game
