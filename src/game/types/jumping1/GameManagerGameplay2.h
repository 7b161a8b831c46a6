// The race manager of "JUMPING 1". It runs a race the way GameManagerGameplay1 does (race state,
// HUD, offline level length, pause / resume / restart / exit, the five-times-coins offer, the
// fade-in, start and time-scale sequences) with one bird field, `mainPlayer`, two background
// rings instead of one and no water. Its course is 2 x level + 17 long. Online, the camera that
// rode along with the jumping bird is taken off it when the race ends.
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

class Bird2;
class CameraFollow;
class ParallaxBackground;

class GameManagerGameplay2 : public engine::Behaviour, public engine::StateReporter {
  public:
    enum class StatusNetwork { Offline = 0, Online = 1 };
    enum class StatusGame { Nothing = 0, SearchingForPlayer = 1, Start = 2, Playing = 3, End = 4 };

    static inline engine::Ref<GameManagerGameplay2> Instance;

    engine::Ref<engine::GameObject> endlessPanel;
    engine::Ref<engine::GameObject> levelPanel;
    engine::Ref<engine::Text> levelText;
    engine::Ref<ParallaxBackground> parallaxBackground1;
    engine::Ref<ParallaxBackground> parallaxBackground2;
    engine::Ref<CameraFollow> cameraFollow;
    engine::Ref<engine::GameObject> pauseGamePanel;
    StatusNetwork statusNetwork = StatusNetwork::Offline;
    StatusGame statusGame = StatusGame::Start;
    engine::Vector3 startPosition{0.f};
    engine::Ref<engine::Text> distanceText;
    engine::Ref<engine::Text> bestText;
    engine::Ref<Bird2> mainPlayer;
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
    std::vector<engine::Ref<Bird2>> listToOrder;
    int temp1 = -1;
    float timeHanldeOnline = 0.f;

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

    Group StateGroup() const override { return Group::Race; }
    void ReportState(engine::StateFields& out) const override;

  private:
    void UpdateHud();
    void SetProgressBar(float fraction);
    void PauseKey();
    // Players present in the room and the room's "JUMPING 1" player list.
    int CountPlayer() const;
    std::vector<engine::Ref<Bird2>> PlayersOfRoom() const;
};

}  // namespace game
