// Places the food of a "FLYING 1" race: a wave of items at distinct spawn points drawn at random,
// and each time a whole wave has been eaten, a wave one item smaller, down to four. Spawn points
// are not reused until every point has had its turn (a cycle); the food templates are used
// strictly in turn, across waves.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "net/RoomListener.h"

namespace engine {
struct Template;
}

namespace net {
class NetworkView;
}

namespace game {

class SpawnFood : public engine::Behaviour, public net::RoomListener {
  public:
    static constexpr int kMinWave = 4;

    static inline engine::InstanceSlot<SpawnFood> Instance;

    std::vector<engine::Vector3> listPositionSpawn;  // scene
    std::vector<const engine::Template*> listFood;   // scene
    std::vector<int> listIDPositionSpawn;
    int countIDFood = 0;
    int countFoodDestroy = 0;     // scene, then code
    int maxNumberFoodSpawn = 10;  // scene, then code
    // Items that have come into this scene (ObjectRotation counts them) and items eaten in this
    // race: no peer eats more than there were.
    int countFoodPlaced = 0;
    int countFoodEaten = 0;
    net::NetworkView* netView = nullptr;

    void Awake() override;
    void Start() override;

    // Online the room's creator places the first wave when it joins.
    void OnJoinedRoom() override;
    // A new master client that finds no food in the room places the wave that is due (one whose
    // creator went before it placed the first, say); later waves are the master's anyway.
    void OnMasterClientSwitched(const net::Player& newMasterClient) override;

    void Spawn(int number);
    // The same choice of points and templates; only the master client creates the items, as
    // room objects, while every peer keeps its indices in step.
    void SpawnOnline(int number);
    // Starts the next wave once the current one has been eaten.
    void SetMaxNumberFoodAndSpawn();

    // Online, from the peer whose bird ate an item: every peer counts it (kept for later joiners)
    // and tests the wave; the master client places the next one.
    void CountFoodDestroy_RPC();
    void SetMaxNumberFoodAndSpawnOnline_RPC();
    void CountFoodDestroy();
    void SetMaxNumberFoodAndSpawnOnline();

  private:
    void Place(int number, bool online);
    // The next unused spawn point of the cycle (a new cycle once all are used).
    int DrawSpawnPoint();
};

}  // namespace game
