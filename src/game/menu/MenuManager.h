// The menu scene "Menu": the player's name, rating and coins, the game-type carousel, the skin
// buttons (buy with coins, try after a rewarded advertisement, start), the panels, the race
// entries with their fade to black, the rate prompt and the exit panel.
//
// The menu keeps nothing of its own: every start-up re-reads the profile, and the skin buttons
// follow the selected body skin and its trial every frame, so a purchase, a trial started by the
// ad manager or a swipe of the preview shows at once. Other components reach it through Instance.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Ref.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Texture;
}  // namespace engine

namespace game {

class SelectLevel;
class StoreLinks;

class MenuManager : public engine::Behaviour {
  public:
    static inline engine::InstanceSlot<MenuManager> Instance;

    engine::Ref<SelectLevel> selectLevel;  // scene
    engine::Ref<engine::GameObject> panelSetting, panelMoreGames, panelModeGame, panelEnterName,
        panelRateGame, panelExitGame, panelLevelMode;                            // scene
    engine::Ref<engine::Text> nameTypeGame1, nameTypeGame2, nameTypeGame3;       // scene
    engine::Ref<engine::Text> numberTypeGame, numberTypeGame2, numberTypeGame3;  // scene
    engine::Ref<engine::Image> previewUI;                                        // scene
    std::vector<std::shared_ptr<const engine::Texture>> listPreviewSprite;       // scene
    engine::Ref<engine::Text> namePlayerText, eloText, coinText;                 // scene
    engine::Ref<engine::GameObject> buttonTry;     // scene; child 0 holds the label
    engine::Ref<engine::GameObject> buttonStart;   // scene
    engine::Ref<engine::GameObject> buttonBuy;     // scene; child 0 of child 0 holds the price
    engine::Ref<engine::Image> bgTranstation;      // scene
    int maxTimeAdReward = 300;                     // scene
    std::shared_ptr<const StoreLinks> storeLinks;  // scene
    // Optional: the CONTROLS panel, which answers Escape itself while it is up (a key is being
    // chosen there, or the panel closes).
    engine::Ref<engine::GameObject> panelControls;  // scene
    // Optional: a short notice for something the player asked for that cannot happen.
    engine::Ref<engine::Text> messageText;  // scene
    float messageSeconds = 2.5f;            // scene
    // Optional: shown while the profile cannot be saved, with the reason; hidden once it can.
    engine::Ref<engine::Text> unsavedProfileText;  // scene

    void Awake() override;
    void Update() override;

    // Button handlers.
    void ChangeTypeGame();
    void PanelModeGames();
    void PanelLevelMode();
    void EnterGameplayOffline(int type);
    void EnterGameplayOnline(int size);
    void PanelSetting();
    void PanelMoreGames();
    void PanelEnterName();
    void ButtonTry();
    void ButtonBuy();
    void NeverRateGame();
    void LaterRateGame();
    void RateGame();
    void ExitGame();
    void Ranking();
    void LinkToStore(int idGame);

    static int ReturnNowTimeBySecond();

    // Sequences on bgTranstation.
    engine::Sequence TranstationStartScene(float maxTime);
    engine::Sequence TranstationEndScene(float maxTime, std::string nameScene);

  private:
    void ShowTypeGame();
    void UpdateSkinButtons();
    void ShowSaveProblem();
    void SetTryLabel(const std::string& label);
    void SetTryInteractable(bool interactable);
    void EnterScene(const std::string& scene, bool online);
    void ShowMessage(const std::string& message);
    engine::Sequence HideMessageLater();

    engine::SequenceId fadeSequence = 0;
    engine::SequenceId messageSequence = 0;
};

}  // namespace game
