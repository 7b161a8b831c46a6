// The room manager of an online race scene. Once the local player is in a room it chooses a
// free start slot, creates the player's bird as a networked object owned by that player and
// announces the bird's slot, skins and name to everyone; while the race waits for players it
// counts the birds that have arrived in the scene's player list and starts the race when the
// room is full. The player lists, one per game type, hold every peer's birds at the index of
// their slot; the race managers read them.
//
// Two players who join within the same moment may choose the same slot before either
// announcement has reached the other. Every peer settles such a clash the same way: the bird
// whose player joined the room first (the lower actor number) keeps the slot, the other is
// taken out of the list, and its owner, on learning it lost, announces it again in the first
// slot free on its own peer. Announcements are kept by the room in sending order, so a peer that
// joins later replays the same decisions and ends with the same birds in the same slots.
#pragma once

#include <memory>
#include <vector>

#include "engine/app/StateReport.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/sequence/Sequence.h"
#include "net/RoomListener.h"

namespace engine {
class Material;
struct Template;
}  // namespace engine

namespace net {
class NetworkView;
}

namespace game {

class Bird;
class Bird1;
class Bird2;
class Bird3;
class Bird4;

class RoomNetworkManager : public engine::Behaviour,
                           public net::RoomListener,
                           public engine::StateReporter {
  public:
    enum class TypeGameplay {
        Gameplay1 = 0,
        Gameplay2 = 1,
        Gameplay3 = 2,
        Gameplay4 = 3,
        Gameplay5 = 4
    };

    static inline engine::InstanceSlot<RoomNetworkManager> Instance;

    // Scene: the bird template of each game type; its name is the networked resource's.
    const engine::Template* birdGameplay1 = nullptr;
    const engine::Template* birdGameplay2 = nullptr;
    const engine::Template* birdGameplay3 = nullptr;
    const engine::Template* birdGameplay4 = nullptr;
    const engine::Template* birdGameplay5 = nullptr;
    TypeGameplay typeGameplay = TypeGameplay::Gameplay1;  // scene
    std::vector<engine::Vector3> startPositionPlayer;     // scene, one per slot
    // Scene: one empty entry per slot; then the birds at the index of their slot.
    std::vector<engine::Ref<Bird1>> listPlayerGameplay1;
    std::vector<engine::Ref<Bird2>> listPlayerGameplay2;
    std::vector<engine::Ref<Bird3>> listPlayerGameplay3;
    std::vector<engine::Ref<Bird4>> listPlayerGameplay4;
    std::vector<engine::Ref<Bird4>> listPlayerGameplay5;
    int currentID = 0;
    net::NetworkView* netView = nullptr;
    bool onceTime = false;
    int countPlayer = 0;
    std::vector<std::shared_ptr<engine::Material>> listMaterialBody;  // scene, one per slot
    std::vector<std::shared_ptr<engine::Material>> listMaterialFace;  // scene, one per slot

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnJoinedRoom() override;

    void SetActivePositionPlayer_RPC();
    void SetActivePositionPlayer();

    engine::Sequence JoiningSequence();

    // The announced bird enters slot `slot` of this scene's player list, unless the slot is out of
    // range or kept by the bird of an earlier joiner; it leaves any slot it held before. A bird
    // that loses its slot to an earlier joiner's is announced again by its owner. True when the
    // bird now holds the slot (and wears its colours).
    bool TakeSlot(Bird& bird, int slot);

    // The scene's player list as birds (entries that are empty or gone read null).
    std::vector<Bird*> Players() const;
    // Filled entries of the scene's player list.
    int CountFilled() const;

    Group StateGroup() const override { return Group::Race; }
    void ReportState(engine::StateFields& out) const override;

  private:
    const engine::Template* BirdTemplate() const;
    int SlotCount() const;
    Bird* EntryAt(int slot) const;
    void SetEntry(int slot, Bird* bird);
    int FirstEmptySlot() const;
    void CreateLocalBird();
    void CountPlayersAndStart();
    void Paint(Bird& bird, int slot) const;
};

}  // namespace game
