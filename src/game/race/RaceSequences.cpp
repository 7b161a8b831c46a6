/*
 * Coroutines that give control back to the engine between steps. An object they hold by reference
 * may be destroyed during a wait, so each reference is tested again before it is used after one.
 */
#include "game/race/RaceSequences.h"

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

engine::Sequence FadeInFromBlack(engine::Ref<engine::Image> image, float maxTime) {
    if (!image) co_return;
    float elapsed = 0.f;
    image->SetEnabled(true);
    image->SetColor({0.f, 0.f, 0.f, 1.f});
    co_await engine::NextFrame();
    while (image && image->color().a > 0.f) {
        // Adds the fixed step once per physics step: with maxTime 0.5 and a step of 0.02, five
        // steps give 0.1 elapsed and alpha 0.8. The clamp makes alpha exactly 0 at the end, which
        // stops the loop.
        elapsed += engine::Time::fixedDeltaTime();
        float alpha = 1.f - engine::Math::Clamp01(elapsed / maxTime);
        image->SetColor({0.f, 0.f, 0.f, alpha});
        co_await engine::NextFixedStep();
    }
    if (image) image->SetEnabled(false);
}

engine::Sequence StartCountdown(engine::Ref<engine::GameObject> timeSearchingForPlayer,
                                engine::Ref<engine::Text> statusNetworkText,
                                std::function<void()> play) {
    co_await engine::WaitForSeconds(0.5f);
    if (timeSearchingForPlayer) timeSearchingForPlayer->SetActive(false);
    if (statusNetworkText) statusNetworkText->SetText("READY");
    co_await engine::WaitForSeconds(1.f);
    if (statusNetworkText) statusNetworkText->SetText("START");
    co_await engine::WaitForSeconds(0.5f);
    if (timeSearchingForPlayer) {
        // The parent is reached through the panel, so a panel that is gone or has no parent leaves
        // nothing to destroy, and play still runs.
        if (engine::Transform* panel = timeSearchingForPlayer->transform().parent())
            engine::World::Current().Destroy(&panel->gameObject());
    }
    play();
}

engine::Sequence RestoreTimeScale() {
    // Tested again after the frame's wait, so a scale changed meanwhile is put back to 1 before
    // the sequence ends.
    while (engine::Time::timeScale() != 1.f) {
        engine::Time::SetTimeScale(1.f);
        co_await engine::NextFrame();
    }
}

}  // namespace game
