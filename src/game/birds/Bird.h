// What every bird controller shares: its player state, ownership, the measured distance, the
// coins of its race, its name and start slot, its finishing place and the offline goal result.
// The race managers, the course and the online code talk to birds through this contract.
#pragma once

#include <string>

#include "engine/app/StateReport.h"
#include "engine/core/Component.h"

namespace engine {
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
    int coin = 0;
    std::string namePlayer;
    int idStartPosition = 0;
    int positionGoal = 0;
    bool isWin = false;
    bool onceTime = true;  // cleared when the offline level bookkeeping has run

    bool IsAlive() const { return statusPlayer != StatusPlayer::End; }
    // The view id of the bird's network view; 0 offline.
    int idView() const;

    // The shared room messages. A sender runs this copy's receiver at once, then every other
    // peer's; a receiver given a view id acts only when it is its own.
    void SetEndGame_RPC() { SetEndGame(); }
    void SetDeathPlayer_RPC() { SetDeathPlayer(idView()); }
    void SyncDistance_RPC(float value) { SyncDistance(idView(), value); }
    // The bird is out and the race is over; each bird tells its own race manager.
    virtual void SetEndGame() { statusPlayer = StatusPlayer::End; }
    void SetDeathPlayer(int id) {
        if (id == idView()) statusPlayer = StatusPlayer::End;
    }
    void SyncDistance(int id, float value) {
        if (id == idView()) distance = value;
    }

    // Offline goal contact: unlocks and selects the next level of the current game type once.
    void LevelBookkeeping();
    // The race's coins: `amount` is this bird's, and goes into the profile.
    void PayCoins(int amount);
    // Every bird's race ends with an interstitial for its main player.
    static void ShowInterstitial();
    // The fall at the end of a race: upright on its side, free to tumble, on the round landing
    // collider of `radius`.
    static void Tumble(engine::Transform& body, engine::Rigidbody* rigidbody,
                       engine::SphereCollider* collider, float radius);

    Group StateGroup() const override { return Group::Bird; }
    void ReportState(engine::StateFields& out) const override;

    static const char* StatusPlayerName(StatusPlayer status);
};

}  // namespace game
