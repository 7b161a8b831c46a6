// What both race managers are: GameManagerGameplay1 runs the races of "DASHING", "JUMPING 2" and
// both "FLYING" types, GameManagerGameplay2 those of "JUMPING 1", and they are built the same way.
// This holds that shared part: the race state and its per-frame step, the HUD, the offline level
// length, pause / resume / restart / exit, the quit penalty online and the way out of a running
// online race, the five-times-coins offer, and the sequences that fade the scene in, start the
// race and restore the time scale. Each manager adds its own bird fields, backgrounds and online
// results.
//
// The scene's builder gives the manager its `setup` (the game type's row of types/GameTypes.h)
// and its `statusNetwork`; nothing here asks which scene is active.
#pragma once

#include <string>
#include <vector>

#include "engine/app/StateReport.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/sequence/Sequence.h"
#include "game/race/IdleEnd.h"
#include "game/race/RaceSetup.h"

namespace engine {
class GameObject;
class Text;
class Image;
}  // namespace engine

namespace game {

class Bird;
class CameraFollow;

class RaceManager : public engine::Behaviour, public engine::StateReporter {
  public:
    enum class StatusNetwork { Offline = 0, Online = 1 };
    enum class StatusGame { Nothing = 0, SearchingForPlayer = 1, Start = 2, Playing = 3, End = 4 };

    // The live race manager of the scene, whichever of the two it is; each also keeps its own
    // Instance of its own class.
    static inline engine::InstanceSlot<RaceManager> Instance;

    RaceSetup setup;  // scene
    engine::Ref<engine::GameObject> endlessPanel;
    engine::Ref<engine::GameObject> levelPanel;
    engine::Ref<engine::Text> levelText;
    engine::Ref<CameraFollow> cameraFollow;
    engine::Ref<engine::GameObject> pauseGamePanel;
    StatusNetwork statusNetwork = StatusNetwork::Offline;
    StatusGame statusGame = StatusGame::Start;
    engine::Vector3 startPosition{0.f};
    engine::Ref<engine::Text> distanceText;
    engine::Ref<engine::Text> bestText;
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
    // The race's clock: seconds since it went Playing (every peer's from the same "START"), what a
    // peer's claims about its bird are measured against. It runs on after the end, for the
    // arrivals still on their way.
    float timePlaying = 0.f;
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
    int temp1 = -1;
    // Online: the line that says the connection dropped while the race ran (hidden until then).
    engine::Ref<engine::Text> connectionLostText;
    // Online: the lost connection has not opened the pause panel yet.
    bool onceTimeConnectionLost = true;
    // Scene: online, seconds after "START" in which a player who has not pressed is ended.
    float timeIdleEnd = 10.f;
    IdleEnd idleEnd;
    // Online: this race's place and rating are in the profile.
    bool resultBooked = false;
    // Online, the way out of a running race: the HUD's LEAVE button and the question it asks.
    engine::Ref<engine::GameObject> buttonLeave;
    engine::Ref<engine::GameObject> leaveConfirmPanel;
    engine::Ref<engine::Text> leaveConfirmText;

    bool IsOnline() const { return statusNetwork == StatusNetwork::Online; }
    // The local player's bird of this race, or null.
    virtual Bird* MainBird() const = 0;
    // Every main bird field that is set (the x5 reward pays each once).
    virtual std::vector<Bird*> MainBirds() const { return {MainBird()}; }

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
    // The way out of a running online race: the question opens (or closes again), LEAVE goes,
    // STAY stays.
    void AskToLeaveRace();
    void LeaveRace();
    void StayInRace();
    // The local player's place in this running online race can no longer change (OwnPlace.h).
    bool OwnPlaceIsFixed() const;
    // What the question says leaving costs: the place the player keeps, or the quit penalty.
    std::string LeaveQuestion();

    // Sequences.
    engine::Sequence TranstationStartScene(float maxTime);
    engine::Sequence HandleStatusGameStart();
    virtual engine::Sequence HandleStatusGameEnd() = 0;
    // The local player's place, coins and rating of an online race that has ended, from what
    // this peer knows now: shown and stored once (the results sequence, or a quit before it).
    void BookResult();
    engine::Sequence ReturnTimeScaleNormal();
    // The interstitial of an online end, once the results sequence `results` is over.
    engine::Sequence InterstitialAfter(engine::SequenceId results);

    // The place of `local` among `list` (RankByArrival: the goal's arrivals first, then by
    // distance), vanished entries left out; `current` when `local` is not in the list.
    static int PlaceByArrival(const std::vector<engine::Ref<Bird>>& list, const Bird* local,
                              int current);
    // Waits, at most kFinalDistanceWait seconds, until the owner of every bird of `list` has
    // said how far its bird went; the local bird says it first if its own end did not.
    engine::WaitUntil FinalDistances(const std::vector<engine::Ref<Bird>>& list, Bird& local);
    static constexpr float kFinalDistanceWait = 3.f;
    static const char* StatusGameName(StatusGame status);

    Group StateGroup() const override { return Group::Race; }
    void ReportState(engine::StateFields& out) const override;

  protected:
    // What the Endless HUD shows of the main bird: its distance, or the time it survived.
    virtual float EndlessMeasure(const Bird& bird) const;
    // The Level HUD of a race towards an amount of food.
    virtual void UpdateFoodGoal() {}
    // Whether the Level HUD of a road race remembers the metres it drew ("JUMPING 1" does not).
    virtual bool LevelHudKeepsMetres() const { return true; }
    // The once-only work of an online End besides the results sequence.
    virtual void OnOnlineEnd() {}
    // The local bird's place at the end of the race, from what this peer knows now.
    virtual int PlaceAtEnd(Bird& local) = 0;
    // Online, each frame of the Start and Playing steps.
    virtual void OnlineStartStep() {}
    virtual void OnlineChecks() {}
    void SetProgressBar(float fraction);
    // An end rule holds: the local bird ends the race on every peer (once, however many rules
    // hold at one check).
    void EndForEveryone(Bird& local);
    // The end rules of the races ranked by distance ("DASHING", "JUMPING 1"): the last bird still
    // racing is the one furthest ahead, every bird has ended, or the player is alone in the room
    // (`listSize` entries in the player list).
    void ApplyDistanceEndRules(const std::vector<Bird*>& ranking, Bird& local, size_t listSize);
    // Players present in the room, for the searching line.
    int CountPlayer() const;

  private:
    void UpdateHud();
    void PauseKey();
    // Online: whether the connection has been lost (while connecting, searching or racing). A
    // lost search stops, and on its first frame the pause panel opens, saying why.
    bool WatchConnection();
    // Online, each frame: the LEAVE button while the race runs, Escape, and a question that stays
    // true while it is open (the bird may fall meanwhile).
    void UpdateWayOut();
    // What leaving now books: a race that is over or a fixed place is kept, a running race left
    // otherwise costs the quit penalty.
    void BookLeaving();
};

}  // namespace game
