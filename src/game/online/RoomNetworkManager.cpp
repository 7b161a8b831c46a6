#include "game/online/RoomNetworkManager.h"

#include <algorithm>

#include "engine/app/Log.h"
#include "engine/app/Random.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/menu/SkinModify.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/types/dashing/Bird1.h"
#include "game/types/flying/Bird4.h"
#include "game/types/jumping1/Bird2.h"
#include "game/types/jumping1/GameManagerGameplay2.h"
#include "game/types/jumping2/Bird3.h"
#include "net/NetworkView.h"
#include "net/RoomClient.h"

namespace game {

namespace {

// An index out of range and an empty slot both give null, so callers that need to tell them apart
// must check the range themselves.
template <class T>
Bird* At(const std::vector<engine::Ref<T>>& list, int slot) {
    return slot >= 0 && slot < static_cast<int>(list.size()) ? list[static_cast<size_t>(slot)].Get()
                                                             : nullptr;
}

template <class T>
void Put(std::vector<engine::Ref<T>>& list, int slot, Bird* bird) {
    if (slot < 0 || slot >= static_cast<int>(list.size())) return;
    // A bird of another class than the list holds fails the cast and leaves the slot empty. A null
    // bird clears it.
    list[static_cast<size_t>(slot)] = bird ? dynamic_cast<T*>(bird) : nullptr;
}

template <class T>
int Filled(const std::vector<engine::Ref<T>>& list) {
    int count = 0;
    for (const auto& entry : list) count += entry ? 1 : 0;
    return count;
}

// Once the room is full the list keeps only the birds present, in slot order.
template <class T>
void DropEmptyEntries(std::vector<engine::Ref<T>>& list, int present) {
    // With two birds present, [A, empty, B, empty] becomes [A, B]. B then sits at index 1 although
    // its start position is still 2, so from here on an index is no longer a slot number.
    while (static_cast<int>(list.size()) > present) {
        auto empty = std::find_if(list.begin(), list.end(), [](const auto& e) { return !e; });
        if (empty == list.end()) break;
        list.erase(empty);
    }
}

int OwnerOf(const Bird& bird) {
    // Without a network view a bird counts as player 0, and the lower number wins a contested
    // slot.
    return bird.netView ? bird.netView->ownerActor() : 0;
}

// Swaps the material of every renderer under `part` that wears `from` (the bird's parts share
// one body and one face material).
void Repaint(engine::Transform* part, const std::shared_ptr<engine::Material>& from,
             const std::shared_ptr<engine::Material>& to) {
    // With no replacement material the part keeps the one it wears.
    if (!part || !to) return;
    for (auto* renderer : part->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        if (renderer->sharedMaterial() == from) renderer->SetSharedMaterial(to);
}

}  // namespace

void RoomNetworkManager::Awake() {
    Instance = this;
}

void RoomNetworkManager::Start() {
    netView = GetComponent<net::NetworkView>();
    // The name must be the same text that SetActivePositionPlayer_RPC sends, or the call finds no
    // handler.
    if (netView)
        netView->RegisterRpc<>("SetActivePositionPlayer", [this] { SetActivePositionPlayer(); });
}

void RoomNetworkManager::OnJoinedRoom() {
    StartSequence(JoiningSequence());
}

engine::Sequence RoomNetworkManager::JoiningSequence() {
    // The slot is picked 0.06 s after joining, from the birds listed by then, and the flag is
    // raised 0.04 s later. The order matters: CreateLocalBird reads currentID, so the pick has to
    // come first.
    co_await engine::WaitForSeconds(0.06f);
    SetActivePositionPlayer_RPC();
    co_await engine::WaitForSeconds(0.04f);
    onceTime = true;
}

// The message carries no slot number. Each peer that receives it, including one that joins later
// and gets it from the buffer, looks for a free slot in its own list and sets its own currentID.
void RoomNetworkManager::SetActivePositionPlayer_RPC() {
    if (netView)
        netView->Rpc("SetActivePositionPlayer", net::RpcTarget::AllBuffered);
    else
        SetActivePositionPlayer();
}

void RoomNetworkManager::SetActivePositionPlayer() {
    int slot = FirstEmptySlot();
    // With no free slot, currentID keeps its former value.
    if (slot >= 0) currentID = slot;
}

const engine::Template* RoomNetworkManager::BirdTemplate() const {
    switch (typeGameplay) {
        case TypeGameplay::Gameplay1:
            return birdGameplay1;
        case TypeGameplay::Gameplay2:
            return birdGameplay2;
        case TypeGameplay::Gameplay3:
            return birdGameplay3;
        case TypeGameplay::Gameplay4:
            return birdGameplay4;
        case TypeGameplay::Gameplay5:
            return birdGameplay5;
    }
    // Reached only when the field holds a number outside the enum; CreateLocalBird reports the
    // null.
    return nullptr;
}

// The length of the active list is the number of slots. It shrinks when the race starts and the
// empty entries are dropped, so it should be read afresh and not kept.
int RoomNetworkManager::SlotCount() const {
    switch (typeGameplay) {
        case TypeGameplay::Gameplay1:
            return static_cast<int>(listPlayerGameplay1.size());
        case TypeGameplay::Gameplay2:
            return static_cast<int>(listPlayerGameplay2.size());
        case TypeGameplay::Gameplay3:
            return static_cast<int>(listPlayerGameplay3.size());
        case TypeGameplay::Gameplay4:
            return static_cast<int>(listPlayerGameplay4.size());
        case TypeGameplay::Gameplay5:
            return static_cast<int>(listPlayerGameplay5.size());
    }
    return 0;
}

// The lists hold different bird classes; this and SetEntry let the slot logic work on plain Bird
// pointers. A new game type needs a case in both, as well as in SlotCount and BirdTemplate.
Bird* RoomNetworkManager::EntryAt(int slot) const {
    switch (typeGameplay) {
        case TypeGameplay::Gameplay1:
            return At(listPlayerGameplay1, slot);
        case TypeGameplay::Gameplay2:
            return At(listPlayerGameplay2, slot);
        case TypeGameplay::Gameplay3:
            return At(listPlayerGameplay3, slot);
        case TypeGameplay::Gameplay4:
            return At(listPlayerGameplay4, slot);
        case TypeGameplay::Gameplay5:
            return At(listPlayerGameplay5, slot);
    }
    return nullptr;
}

void RoomNetworkManager::SetEntry(int slot, Bird* bird) {
    switch (typeGameplay) {
        case TypeGameplay::Gameplay1:
            return Put(listPlayerGameplay1, slot, bird);
        case TypeGameplay::Gameplay2:
            return Put(listPlayerGameplay2, slot, bird);
        case TypeGameplay::Gameplay3:
            return Put(listPlayerGameplay3, slot, bird);
        case TypeGameplay::Gameplay4:
            return Put(listPlayerGameplay4, slot, bird);
        case TypeGameplay::Gameplay5:
            return Put(listPlayerGameplay5, slot, bird);
    }
}

std::vector<Bird*> RoomNetworkManager::Players() const {
    std::vector<Bird*> birds;
    // Empty slots are added as null, so an index in the result matches the index in the list.
    // Callers must check each entry.
    for (int slot = 0; slot < SlotCount(); ++slot) birds.push_back(EntryAt(slot));
    return birds;
}

int RoomNetworkManager::CountFilled() const {
    int count = 0;
    for (int slot = 0; slot < SlotCount(); ++slot) count += EntryAt(slot) ? 1 : 0;
    return count;
}

int RoomNetworkManager::FirstEmptySlot() const {
    for (int slot = 0; slot < SlotCount(); ++slot)
        if (!EntryAt(slot)) return slot;
    return -1;
}

bool RoomNetworkManager::TakeSlot(Bird& bird, int slot) {
    if (slot < 0 || slot >= SlotCount()) {
        engine::Debug::LogWarning("Room: " + bird.gameObject().name() + " announced slot " +
                                  std::to_string(slot) + ", which this scene does not have");
        return false;
    }
    // One bird per player: however many objects a peer makes, the race counts one for it.
    for (int other = 0; other < SlotCount(); ++other) {
        Bird* held = EntryAt(other);
        if (held && held != &bird && OwnerOf(*held) == OwnerOf(bird)) {
            engine::Debug::LogWarning("Room: player " + std::to_string(OwnerOf(bird)) +
                                      " already races with '" + held->gameObject().name() +
                                      "'; its further bird is kept out of the race");
            bird.gameObject().SetActive(false);
            return false;
        }
    }
    for (int other = 0; other < SlotCount(); ++other)
        if (other != slot && EntryAt(other) == &bird) SetEntry(other, nullptr);

    Bird* holder = EntryAt(slot);
    if (holder && holder != &bird) {
        // Both chose this slot before hearing of the other: the earlier joiner keeps it.
        bool birdWins = OwnerOf(bird) < OwnerOf(*holder);
        Bird& loser = birdWins ? *holder : bird;
        engine::Debug::Log("Room: slot " + std::to_string(slot) + " goes to player " +
                           std::to_string(OwnerOf(birdWins ? bird : *holder)) + ", player " +
                           std::to_string(OwnerOf(loser)) + " moves");
        if (birdWins) SetEntry(slot, &bird);
        if (birdWins) Paint(bird, slot);
        if (loser.isMainPlayer) {
            int free = FirstEmptySlot();
            if (free >= 0) {
                // The owner moves its bird to the new slot's start; the others see it there
                // through its stream.
                if (typeGameplay != TypeGameplay::Gameplay4 &&
                    free < static_cast<int>(startPositionPlayer.size()))
                    loser.transform().SetPosition(startPositionPlayer[static_cast<size_t>(free)]);
                loser.SetIDStartPositionAndSkin_RPC(free, loser.idSkinBody, loser.idSkinFace,
                                                    loser.namePlayer);
            }
        }
        return birdWins;
    }
    SetEntry(slot, &bird);
    Paint(bird, slot);
    return true;
}

// Materials belong to slots, not to birds: slot n wears entry n of both lists. That is why a
// texture set here shows on this bird and not on its neighbours, as long as the entries are
// distinct.
void RoomNetworkManager::Paint(Bird& bird, int slot) const {
    bird.idStartPosition = slot;
    engine::Transform& root = bird.transform();
    // The bird's template must keep the body as first child and the face as second, because they
    // are found by position.
    engine::Transform* body = root.GetChild(0);
    engine::Transform* face = root.GetChild(1);
    auto materialOf = [](engine::Transform* part) -> std::shared_ptr<engine::Material> {
        auto* renderer = part ? part->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
        return renderer ? renderer->sharedMaterial() : nullptr;
    };
    size_t index = static_cast<size_t>(slot);
    std::shared_ptr<engine::Material> bodyMaterial =
        index < listMaterialBody.size() ? listMaterialBody[index] : nullptr;
    std::shared_ptr<engine::Material> faceMaterial =
        index < listMaterialFace.size() ? listMaterialFace[index] : nullptr;
    // The old material is read before the repainting and held by its own pointer, so the
    // comparison still works after the first renderer has been changed.
    Repaint(body, materialOf(body), bodyMaterial);
    Repaint(face, materialOf(face), faceMaterial);

    // The skins are indices into the bird's own pictures; one from a build with more skins
    // shows the first.
    if (const auto* skins = bird.GetComponent<SkinModify>()) {
        // With 5 pictures, index 3 gives the fourth, while 7 or -1 gives the first. An empty list
        // gives null.
        auto pick = [](const auto& list, int i) {
            return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)]
                   : list.empty()                              ? nullptr
                                                               : list.front();
        };
        if (bodyMaterial)
            bodyMaterial->SetMainTexture(pick(skins->mainTextureBody, bird.idSkinBody));
        if (faceMaterial)
            faceMaterial->SetMainTexture(pick(skins->mainTextureFace, bird.idSkinFace));
    }
}

// Creates the bird over the network at the place for currentID, then announces it. The bird is not
// put into a list here; that is the job of TakeSlot.
void RoomNetworkManager::CreateLocalBird() {
    const engine::Template* tmpl = BirdTemplate();
    if (!tmpl) {
        engine::Debug::LogError("Room: this scene has no bird template for its game type");
        return;
    }
    engine::Vector3 position{0.f};
    // A slot without a start position leaves the bird at the origin.
    if (currentID >= 0 && currentID < static_cast<int>(startPositionPlayer.size()))
        position = startPositionPlayer[static_cast<size_t>(currentID)];
    engine::Vector3 euler{0.f};
    switch (typeGameplay) {
        case TypeGameplay::Gameplay1:
        case TypeGameplay::Gameplay2:
            euler = {0.f, 90.f, 0.f};
            break;
        case TypeGameplay::Gameplay4:
            // This type ignores the slot's start position: birds are spread at random between -16
            // and 16 along x, at a fixed height and depth.
            position = {engine::Random::Range(-16.f, 16.f), 1.4f, -0.21f};
            break;
        case TypeGameplay::Gameplay3:
        case TypeGameplay::Gameplay5:
            break;
    }
    engine::GameObject* object =
        net::RoomClient::Current().Instantiate(tmpl->name, position, engine::Math::Euler(euler));
    Bird* bird = object ? object->GetComponent<Bird>() : nullptr;
    // Without a bird there is nothing to announce, and since Update clears onceTime all the same,
    // creation is not tried again for this joining.
    if (!bird) return;
    bird->SetIDStartPositionAndSkin_RPC(currentID, PlayerProfile::GetInt(ProfileKeys::IDSkinBody),
                                        PlayerProfile::GetInt(ProfileKeys::IDSkinFace),
                                        PlayerProfile::GetString(ProfileKeys::NamePlayer));
}

// Acts only while a race manager is searching. Setting the status to Start therefore also ends the
// counting, and the list is trimmed once.
void RoomNetworkManager::CountPlayersAndStart() {
    int size = PlayerProfile::GetInt(ProfileKeys::SizeRoom);
    GameManagerGameplay1* race1 = GameManagerGameplay1::Instance.Get();
    if (race1 && race1->statusGame == RaceManager::StatusGame::SearchingForPlayer) {
        auto start = [&](auto& list) {
            countPlayer = Filled(list);
            // The count must equal the room size exactly. For a room of 3, [A, empty, B, C] counts
            // 3, so the race starts and the list shrinks to three entries.
            if (countPlayer != size) return;
            race1->statusGame = RaceManager::StatusGame::Start;
            DropEmptyEntries(list, countPlayer);
        };
        switch (typeGameplay) {
            case TypeGameplay::Gameplay1:
                start(listPlayerGameplay1);
                break;
            case TypeGameplay::Gameplay3:
                start(listPlayerGameplay3);
                break;
            case TypeGameplay::Gameplay4:
                start(listPlayerGameplay4);
                break;
            case TypeGameplay::Gameplay5:
                start(listPlayerGameplay5);
                break;
            // This type is run by the other race manager and is counted below.
            case TypeGameplay::Gameplay2:
                break;
        }
    }
    GameManagerGameplay2* race2 = GameManagerGameplay2::Instance.Get();
    if (race2 && race2->statusGame == RaceManager::StatusGame::SearchingForPlayer) {
        // Here the list is not trimmed, so gaps stay and an index still is a slot number.
        countPlayer = Filled(listPlayerGameplay2);
        if (countPlayer == size) race2->statusGame = RaceManager::StatusGame::Start;
    }
}

void RoomNetworkManager::ReportState(engine::StateFields& out) const {
    out.Set("countPlayer", countPlayer);
    out.Set("currentID", currentID);
    out.Set("typeGameplay", static_cast<int>(typeGameplay));
}

void RoomNetworkManager::Update() {
    // The sequence only raises the flag and the bird is made here, once per joining, because the
    // flag is cleared right after. Counting follows on every frame, since birds of other players
    // can arrive at any time.
    if (onceTime) {
        CreateLocalBird();
        onceTime = false;
    }
    CountPlayersAndStart();
}

}  // namespace game
