#include "game/content/RaceHud.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/CoinsTimesFiveButton.h"
#include "game/birds/Tutorial.h"
#include "game/content/SceneKit.h"
#include "game/race/ConnectionLostPanel.h"
#include "game/race/UIPanel.h"

namespace game::content {

namespace {

const Vector4 kPanelColor{0.08f, 0.12f, 0.22f, 0.88f};
const Vector4 kGreenButton{0.2f, 0.65f, 0.3f, 1.f};
const Vector4 kBlueButton{0.2f, 0.45f, 0.85f, 1.f};
const Vector4 kOrangeButton{0.95f, 0.55f, 0.15f, 1.f};
const Vector4 kGold{1.f, 0.85f, 0.25f, 1.f};

// The panel is switched off before its contents are added: children created later are still
// reachable by pointer and appear once the panel is switched on.
engine::GameObject* Panel(engine::World& world, engine::GameObject* canvas, const char* name) {
    engine::GameObject* panel =
        &MakeImage(world, canvas, name, UiPlace::FullScreen(), kPanelColor)->gameObject();
    panel->SetActive(false);
    return panel;
}

// The pause panel's form for a lost connection (ConnectionLostPanel): the reason where the title
// was, RETRY where RESUME was. Online, restart is the new search (ActionsOf); offline the form
// never shows.
void AddConnectionLostForm(engine::World& world, engine::GameObject* pause,
                           const RaceHudActions& actions,
                           std::vector<engine::Ref<engine::GameObject>> hiddenWhenLost) {
    auto* form = pause->AddComponent<ConnectionLostPanel>();
    form->hiddenWhenLost = std::move(hiddenWhenLost);
    form->reasonText = MakeText(world, pause, "connectionLostReasonText", "",
                                UiPlace::Centre({0, 245}, {1700, 110}), 72, kGold);
    form->reasonText->gameObject().SetActive(false);
    form->retryButton =
        &MakeButton(world, pause, "buttonRetry", "RETRY", UiPlace::Centre({0, 110}, {500, 105}),
                    kGreenButton, actions.restart)
             ->gameObject();
    form->retryButton->SetActive(false);
}

}  // namespace

// A press does nothing until the button is made interactable again. The online result panel's
// button goes through here too, so a change affects it as well.
void CoinsTimesFive(engine::Button* button) {
    button->SetInteractable(false);
    button->gameObject().AddComponent<CoinsTimesFiveButton>();
}

RaceHud BuildRaceHud(engine::World& world, const RaceHudLook& look, const RaceHudActions& actions) {
    RaceHud hud;
    engine::GameObject* canvas = MakeCanvas(world, "Canvas", 0);
    hud.canvas = canvas;

    // Endless mode: the measure at the top, the best beside it.
    engine::GameObject* endless = MakeUi(world, canvas, "endlessPanel", UiPlace::FullScreen());
    hud.distanceText = MakeText(world, endless, "distanceText", look.zeroMeasure,
                                UiPlace::At({0.5f, 1.f}, {0, -90}, {600, 120}), 96);
    hud.bestText = MakeText(world, endless, "bestText", look.zeroMeasure,
                            UiPlace::At({0.f, 1.f}, {230, -70}, {360, 80}), 48, kGold);
    MakeText(world, endless, "bestLabel", "BEST", UiPlace::At({0.f, 1.f}, {230, -135}, {360, 50}),
             34);
    endless->SetActive(false);
    hud.endlessPanel = endless;

    // Level mode: the level number and the bar towards the level's target.
    engine::GameObject* level = MakeUi(world, canvas, "levelPanel", UiPlace::FullScreen());
    hud.levelText = MakeText(world, level, "levelText", "LEVEL 1",
                             UiPlace::At({0.5f, 1.f}, {0, -60}, {600, 90}), 64);
    MakeImage(world, level, "progressBarBack", UiPlace::At({0.5f, 1.f}, {0, -140}, {790, 56}),
              {0.f, 0.f, 0.f, 0.45f});
    hud.progressBar =
        MakeImage(world, level, "progressBar",
                  {{0.5f, 1.f}, {0.5f, 1.f}, {0.f, 0.5f}, {-385, -140}, {0, 40}}, kGold);
    MakeText(world, level, "progressLabel", look.progressLabel,
             UiPlace::At({0.5f, 1.f}, {500, -140}, {200, 56}), 36);
    level->SetActive(false);
    hud.levelPanel = level;

    // Pause panel: opened by Escape (time stops), closed by its buttons. It lies over the whole
    // HUD (tutorial and status line included) on a canvas of its own, and keeps clear of the
    // top band where the status line stands; the column of buttons has room for two more.
    engine::GameObject* pauseCanvas = MakeCanvas(world, "PauseCanvas", 50);
    engine::GameObject* pause = Panel(world, pauseCanvas, "pauseGamePanel");
    UIPanel* closable = pause->AddComponent<UIPanel>();
    engine::Text* title =
        MakeText(world, pause, "pauseTitle", "PAUSED", UiPlace::Centre({0, 245}, {800, 110}), 96);
    engine::Button* resume =
        MakeButton(world, pause, "buttonResume", "RESUME", UiPlace::Centre({0, 110}, {500, 105}),
                   kGreenButton, actions.resume);
    engine::Button* restart =
        MakeButton(world, pause, "buttonRestart", "RESTART", UiPlace::Centre({0, -20}, {500, 105}),
                   kBlueButton, actions.restart);
    MakeButton(world, pause, "buttonMenu", "MENU", UiPlace::Centre({0, -150}, {500, 105}),
               kOrangeButton, actions.exit);
    MakeButton(
        world, pause, "buttonClosePause", "X", UiPlace::Centre({560, 245}, {100, 100}),
        kOrangeButton, [closable] { closable->ClosePanel(); }, 56)
        ->SetBacksOut(true);
    AddConnectionLostForm(world, pause, actions,
                          {&title->gameObject(), &resume->gameObject(), &restart->gameObject()});
    hud.pauseGamePanel = pause;

    // Endless result.
    engine::GameObject* end = Panel(world, canvas, "endGamePanel");
    MakeText(world, end, "endGameTitle", "GAME OVER", UiPlace::Centre({0, 360}, {900, 140}), 110);
    MakeText(world, end, "distanceLabel", look.measureLabel,
             UiPlace::Centre({-250, 200}, {400, 70}), 44);
    hud.distanceEndGameText = MakeText(world, end, "distanceEndGameText", look.zeroMeasure,
                                       UiPlace::Centre({250, 200}, {400, 90}), 64);
    MakeText(world, end, "bestEndLabel", "BEST", UiPlace::Centre({-250, 100}, {400, 70}), 44);
    hud.bestEndGameText = MakeText(world, end, "bestEndGameText", look.zeroMeasure,
                                   UiPlace::Centre({250, 100}, {400, 90}), 64, kGold);
    MakeText(world, end, "coinEndLabel", "COINS", UiPlace::Centre({-250, 0}, {400, 70}), 44);
    hud.coinEndGameText = MakeText(world, end, "coinEndGameText", "0",
                                   UiPlace::Centre({250, 0}, {400, 90}), 64, kGold);
    CoinsTimesFive(MakeButton(world, end, "buttonX5Coin", "COINS X5",
                              UiPlace::Centre({0, -140}, {560, 120}), kGreenButton,
                              actions.watchAds));
    MakeButton(world, end, "buttonRestartEndless", "RESTART",
               UiPlace::Centre({-200, -300}, {360, 120}), kBlueButton, actions.restart);
    MakeButton(world, end, "buttonMenuEndless", "MENU", UiPlace::Centre({200, -300}, {360, 120}),
               kOrangeButton, actions.exit);
    hud.endGamePanel = end;

    // Level result; the next level is the current one once a win has advanced it.
    engine::GameObject* levelEnd = Panel(world, canvas, "endGameLevelModePanel");
    hud.statusGameLevelModeText = MakeText(world, levelEnd, "statusGameLevelModeText", "LOSE!",
                                           UiPlace::Centre({0, 330}, {900, 160}), 130, kGold);
    // The x5 offer sits beside the coins it multiplies, off the middle of the screen, where a
    // player still tapping after the win would press it.
    MakeText(world, levelEnd, "coinLevelLabel", "COINS", UiPlace::Centre({-440, 150}, {300, 70}),
             44);
    hud.coinEndGameLevelModeText = MakeText(world, levelEnd, "coinEndGameLevelModeText", "0",
                                            UiPlace::Centre({-140, 150}, {300, 90}), 64, kGold);
    CoinsTimesFive(MakeButton(world, levelEnd, "buttonX5CoinLevel", "COINS X5",
                              UiPlace::Centre({340, 150}, {460, 120}), kGreenButton,
                              actions.watchAds));
    hud.nextLevelButtonGO =
        &MakeButton(world, levelEnd, "nextLevelButtonGO", "NEXT LEVEL",
                    UiPlace::Centre({0, -140}, {560, 120}), kGreenButton, actions.restart)
             ->gameObject();
    MakeButton(world, levelEnd, "buttonRestartLevel", "RESTART",
               UiPlace::Centre({-200, -300}, {360, 120}), kBlueButton, actions.restart);
    MakeButton(world, levelEnd, "buttonMenuLevel", "MENU", UiPlace::Centre({200, -300}, {360, 120}),
               kOrangeButton, actions.exit);
    hud.endGameLevelModePanel = levelEnd;

    // The controls overlay of a first race; it goes with the first press. Every race camera
    // keeps the bird above the bottom quarter of the screen, and the top band carries the
    // status line and the readouts, so the lines stand at the bottom: the most important on top
    // of the stack, the pause key at the foot.
    engine::GameObject* tutorial = MakeUi(world, canvas, "tutorialOverlay", UiPlace::FullScreen());
    tutorial->AddComponent<Tutorial>();
    auto* shade = tutorial->AddComponent<engine::Image>();
    shade->SetColor({0.f, 0.f, 0.f, 0.25f});
    shade->SetRaycastTarget(false);
    constexpr float kGap = 4.f;
    float y = 16.f;
    auto line = [&](const std::string& name, const std::string& text, float height, int size) {
        engine::Text* made =
            MakeText(world, tutorial, name, text,
                     UiPlace::At({0.5f, 0.f}, {0, y + height / 2.f}, {1700, height}), size);
        y += height + kGap;
        return made;
    };
    hud.tutorialPause = &line("tutorialPause", "ESC PAUSES", 40.f, 32)->gameObject();
    size_t lines = look.tutorialLines.size();
    for (size_t i = lines; i-- > 0;)
        line("tutorialLine" + std::to_string(i), look.tutorialLines[i], i == 0 ? 58.f : 46.f,
             i == 0 ? 48 : 38);

    // The fade layer over everything.
    engine::GameObject* fadeCanvas = MakeCanvas(world, "FadeCanvas", 100);
    hud.bgTranstation =
        MakeImage(world, fadeCanvas, "bgTranstation", UiPlace::FullScreen(), {0, 0, 0, 1});
    hud.bgTranstation->SetRaycastTarget(false);
    return hud;
}

}  // namespace game::content
