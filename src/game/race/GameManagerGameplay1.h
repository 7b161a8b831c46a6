// The race manager of the "DASHING", "JUMPING 2" and both "FLYING" scenes: the race state and its
// per-frame step, the HUD, the offline level length, pause / resume / restart / exit, the quit
// penalty online, the five-times-coins offer, and the sequences that fade the scene in, start the
// race, show the online results and restore the time scale. Other components reach it through
// Instance only.
#pragma once

#include <string>
#include <vector>

#include "engine/app/StateReport.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class GameObject;
class Text;
class Image;
}  // namespace engine

namespace game {

class Bird;
class Bird1;
class Bird3;
class Bird4;
class CameraFollow;
class ParallaxBackground;
class WaterMovement;

class GameManagerGameplay1 : public engine::Behaviour, public engine::StateReporter {
  public:
    enum class StatusNetwork { Offline = 0, Online = 1 };
    enum class StatusGame { Nothing = 0, SearchingForPlayer = 1, Start = 2, Playing = 3, End = 4 };

    static inline engine::Ref<GameManagerGameplay1> Instance;

    engine::Ref<engine::GameObject> endlessPanel;
    engine::Ref<engine::GameObject> levelPanel;
    engine::Ref<engine::Text> levelText;
    engine::Ref<ParallaxBackground> parallaxBackground;
    engine::Ref<CameraFollow> cameraFollow;
    engine::Ref<engine::GameObject> pauseGamePanel;
    StatusNetwork statusNetwork = StatusNetwork::Offline;
    StatusGame statusGame = StatusGame::Start;
    engine::Vector3 startPosition{0.f};
    engine::Ref<engine::Text> distanceText;
    engine::Ref<engine::Text> bestText;
    engine::Ref<Bird1> mainPlayerBird1;
    engine::Ref<Bird3> mainPlayerBird3;
    engine::Ref<Bird4> mainPlayerBird4;
    engine::Ref<Bird4> mainPlayerBird5;
    engine::Ref<WaterMovement> waterMovement;
    engine::Ref<engine::GameObject> endGamePanel;
    engine::Ref<engine::GameObject> endGameLevelModePanel;
    engine::Ref<engine::Text> distanceEndGameText;
    engine::Ref<engine::Text> bestEndGameText;
    engine::Ref<engine::Text> coinEndGameText;
    engine::Ref<engine::Text> statusGameLevelModeText;
    engine::Ref<engine::Text> coinEndGameLevelModeText;
    engine::Ref<engine::GameObject> nextLevelButtonGO;
    engine::Ref<engine::Text> statusNetworkText;
    engine::Ref<engine::GameObject> timeSearchingForPlayer;
    float timeSearching = 0.f;
    engine::Ref<engine::Text> timeSearchingText;
    engine::Ref<engine::Image> progressBar;
    engine::Vector3 vectorBarHandle{0.f};
    float roadDistance = 0.f;
    bool onceTime1 = true;
    bool onceTime2 = true;
    engine::Ref<engine::GameObject> endGameMultiplayerPanel;
    engine::Ref<engine::Text> positionEndGameMultiplayerText;
    engine::Ref<engine::Text> eloEndGameMultiplayerText;
    engine::Ref<engine::Text> coinEndGameMultiplayerText;
    engine::Ref<engine::GameObject> spectatingPanel;
    bool onceTime3 = false;
    float timeStartFocusCamera = 0.f;
    engine::Ref<engine::Image> bgTranstation;
    bool onceTimeDeath = true;
    int maxCountFood = 0;
    int temp1 = -1;
    float timeHandleOnline = -1.f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    // Button handlers.
    void ResumeGame();
    void ExitGame();
    void RestartGame();
    void RestartGameOnlineMode();
    void WatchAdsX5Coin();
    std::string GetConnectingDots() const;

    // Sequences.
    engine::Sequence TranstationStartScene(float maxTime);
    engine::Sequence HandleStatusGameStart();
    engine::Sequence HandleStatusGameEnd();
    engine::Sequence ReturnTimeScaleNormal();

    // The place of `local` among `list` by distance, greatest first, equal distances in list
    // order, vanished entries left out; `current` when `local` is not in the list.
    static int PlaceByDistance(const std::vector<engine::Ref<Bird>>& list, const Bird* local,
                               int current);

    Group StateGroup() const override { return Group::Race; }
    void ReportState(engine::StateFields& out) const override;

  private:
    void UpdateHud();
    void SetProgressBar(float fraction);
    // "FLYING 1" Level mode: the food bar, and the level won on the last food of the target.
    void UpdateFoodGoal();
    void PauseKey();
    Bird* MainBirdOfScene() const;
    // Players present in the room and the room's player list of this scene's game type.
    int CountPlayer() const;
    std::vector<engine::Ref<Bird>> PlayersOfRoom() const;
};

}  // namespace game
