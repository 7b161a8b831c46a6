// What every bird controller shares: its player state, ownership, the measured distance, the
// coins of its race, its name and start slot, its finishing place and the offline goal result.
// The race managers, the course and the online code talk to birds through this contract.
//
// Online, every peer holds a copy of every player's bird, each with the same network view. The
// copy the local player owns is its main player and reads input; the others follow the stream.
// The shared calls below travel through the view: a sender runs its own copy at once.
#pragma once

#include <string>

#include "engine/app/StateReport.h"
#include "engine/core/Component.h"

namespace engine {
class Text;
class Rigidbody;
class SphereCollider;
class Transform;
}  // namespace engine

namespace net {
class NetworkView;
}

namespace game {

class Bird : public engine::Behaviour, public engine::StateReporter {
  public:
    enum class StatusPlayer { Ready = 0, Playing = 1, End = 2 };

    StatusPlayer statusPlayer = StatusPlayer::Ready;
    bool isMainPlayer = false;
    net::NetworkView* netView = nullptr;  // none offline
    float distance = 0.f;
    // Online: this bird's final distance is settled (its owner's has arrived, or the owner's was
    // impossible and this peer's own measure stands), and no other peer's value replaces it.
    bool distanceFromOwner = false;
    int coin = 0;
    std::string namePlayer;
    int idStartPosition = 0;
    int positionGoal = 0;
    // Online: when this bird reached the goal, in seconds of the race's clock
    // (RaceManager::timePlaying), as this peer ranks it; negative while it has not. Birds at the
    // goal are placed by it, ahead of every bird that is not.
    float timeAtGoal = kNotAtGoal;
    static constexpr float kNotAtGoal = -1.f;
    // Out by a hazard, the water or hunger (a death), not by the end of the race.
    bool fell = false;
    bool isWin = false;
    bool onceTime = true;  // cleared when the offline level bookkeeping has run
    // The skins announced for this bird online (the player's own offline).
    int idSkinBody = 0;
    int idSkinFace = 0;

    bool IsAlive() const { return statusPlayer != StatusPlayer::End; }
    // The bird finished at the goal: placed ahead of every bird that did not, whatever they do.
    bool ReachedGoal() const { return timeAtGoal >= 0.f; }
    // The view id of the bird's network view; 0 offline.
    int idView() const;

    // The shared room messages. A sender runs this copy's receiver at once, then every other
    // peer's; a receiver given a view id acts only when it is its own. Offline they only run here.
    // "SetEndGame" carries `timeAtGoal`: the owner's clock when its bird touched the goal, or
    // kNotAtGoal when an end rule ends the race.
    void SetEndGame_RPC(float timeAtGoal = kNotAtGoal);
    void SetDeathPlayer_RPC();
    void SyncDistance_RPC(float value);
    void SetIDStartPositionAndSkin_RPC(int idStart, int idSkinBody, int idSkinFace,
                                       const std::string& namePlayer);
    // The bird is out and the race is over.
    virtual void SetEndGame();
    void SetDeathPlayer(int id);
    void SyncDistance(int id, float value);
    // The bird takes start slot `idStart` in the room manager's player list, the slot's colours
    // with the given skins, and shows the name.
    void SetIDStartPositionAndSkin(int id, int idStart, int idSkinBody, int idSkinFace,
                                   const std::string& namePlayer);

    // The goal: online the race ends on every peer; offline the level's bookkeeping first.
    void OnCollisionEnter(const engine::Collision& collision) override;
    // Offline goal contact: unlocks and selects the next level of the current game type once.
    void LevelBookkeeping();
    // The race's coins: `amount` is this bird's, and goes into the profile.
    void PayCoins(int amount);
    // An offline race ends with an interstitial for its main player when its bird ends; online
    // the race manager shows it at the race's end, once the result is booked.
    static void ShowInterstitial();
    // The fall at the end of a race: upright on its side, free to tumble, on the round landing
    // collider of `radius`.
    static void Tumble(engine::Transform& body, engine::Rigidbody* rigidbody,
                       engine::SphereCollider* collider, float radius);

    // The name tag's text above the bird, or null.
    engine::Text* NameText() const;

    Group StateGroup() const override { return Group::Bird; }
    void ReportState(engine::StateFields& out) const override;

    static const char* StatusPlayerName(StatusPlayer status);

  protected:
    // Every bird's Awake starts here: the network view, if any, and its calls; offline, or on the
    // owner's peer, the bird is the main player.
    void SetUpNetwork();
    // The owner's copy online: the race manager's main bird field of this bird and the camera.
    virtual void BecomeMainPlayer() {}
    // True when `sender` owns this bird; otherwise the call named `call` is logged and ignored.
    bool FromOwner(int sender, const char* call) const;
    // Which child carries the name tag (its child 0 is the text).
    virtual int NameTagChild() const { return 4; }
    // Whether any peer may announce this bird's death: a fall into the water is seen by whoever
    // watches it; a bird that only dies by its own contacts leaves that to its owner.
    virtual bool DeathSeenByAnyPeer() const { return true; }
    // Whether this peer's copy is where another peer may have seen it die: at the water.
    virtual bool AtHazard() const;
    // How far below the bird's centre its water sensor reaches.
    static constexpr float kWaterSensorReach = 0.3f;
    // How far above the water a copy may still be when another peer saw the bird touch it: one
    // stream tick (0.04 s) of the fastest fall into the water, about 10 m/s, and a little more.
    static constexpr float kWaterDeathMargin = 0.5f;

  private:
    // A remote bird whose owner already has one here: deactivated, true.
    bool KeptOut();
    // The arrival an owner's "SetEndGame" claims (none from an older game, which sends no time:
    // the call's own arrival), taken for a bird that was still racing here when the call came
    // (`wasRacing`) at a time a bird of the type can be at the goal.
    void TakeArrival(int sender, const float* claimed, bool wasRacing);
    // Whether `value` is a distance this bird can have in the time raced so far.
    bool DistancePossible(float value) const;
    std::string DescribeDistance(float value) const;
};

}  // namespace game
