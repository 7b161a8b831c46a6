#include "game/birds/Bird.h"

#include <cmath>

#include "engine/app/Log.h"
#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/online/NetworkSmoothing.h"
#include "game/online/RoomNetworkManager.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/LevelProgress.h"
#include "game/race/RaceManager.h"
#include "net/NetworkView.h"

namespace game {

const char* Bird::StatusPlayerName(StatusPlayer status) {
    switch (status) {
        case StatusPlayer::Ready:
            return "Ready";
        case StatusPlayer::Playing:
            return "Playing";
        case StatusPlayer::End:
            return "End";
    }
    return "?";
}

int Bird::idView() const {
    return netView ? netView->viewId() : 0;
}

void Bird::SetUpNetwork() {
    netView = GetComponent<net::NetworkView>();
    isMainPlayer = netView == nullptr || netView->isMine();
    if (!netView) {
        idSkinBody = PlayerProfile::GetInt(ProfileKeys::IDSkinBody);
        idSkinFace = PlayerProfile::GetInt(ProfileKeys::IDSkinFace);
        return;
    }
    netView->RegisterRpc<>("SetEndGame", [this] { SetEndGame(); });
    netView->RegisterRpcFrom<int32_t>("SetDeathPlayer", [this](int32_t sender, int32_t id) {
        if (DeathSeenByAnyPeer() || FromOwner(sender, "SetDeathPlayer")) SetDeathPlayer(id);
    });
    netView->RegisterRpcFrom<int32_t, float>(
        "SyncDistance", [this](int32_t sender, int32_t id, float value) {
            // Every peer's copy sends the distance it saw; the owner's, whose copy moved under
            // physics, is the one every peer keeps, so all of them rank the race alike.
            bool fromOwner = sender == netView->ownerActor();
            if (distanceFromOwner && !fromOwner) return;
            SyncDistance(id, value);
            if (fromOwner && id == idView() && std::isfinite(value)) distanceFromOwner = true;
        });
    // Only the bird's owner says where its bird stands and what it looks like.
    netView->RegisterRpcFrom<int32_t, int32_t, int32_t, int32_t, std::string>(
        "SetIDStartPositionAndSkin", [this](int32_t sender, int32_t id, int32_t start, int32_t body,
                                            int32_t face, const std::string& name) {
            if (FromOwner(sender, "SetIDStartPositionAndSkin"))
                SetIDStartPositionAndSkin(id, start, body, face, name);
        });
    if (isMainPlayer) {
        BecomeMainPlayer();
    } else if (auto* body = GetComponent<engine::Rigidbody>()) {
        // Physics runs on the owner's copy only; this one follows the stream.
        body->isKinematic = true;
    }
}

void Bird::SetEndGame_RPC() {
    if (netView)
        netView->Rpc("SetEndGame", net::RpcTarget::All);
    else
        SetEndGame();
}

void Bird::SetDeathPlayer_RPC() {
    if (netView)
        netView->Rpc("SetDeathPlayer", net::RpcTarget::All, {idView()});
    else
        SetDeathPlayer(idView());
}

void Bird::SyncDistance_RPC(float value) {
    if (netView)
        netView->Rpc("SyncDistance", net::RpcTarget::All, {idView(), value});
    else
        SyncDistance(idView(), value);
}

void Bird::SetIDStartPositionAndSkin_RPC(int idStart, int idSkinBody, int idSkinFace,
                                         const std::string& namePlayer) {
    if (netView)
        netView->Rpc("SetIDStartPositionAndSkin", net::RpcTarget::AllBuffered,
                     {idView(), idStart, idSkinBody, idSkinFace, namePlayer});
    else
        SetIDStartPositionAndSkin(idView(), idStart, idSkinBody, idSkinFace, namePlayer);
}

void Bird::SetDeathPlayer(int id) {
    if (id != idView()) return;
    statusPlayer = StatusPlayer::End;
    fell = true;
}

void Bird::SyncDistance(int id, float value) {
    if (id != idView()) return;
    // A distance pays coins into the profile: nothing but a real number gets that far.
    if (!std::isfinite(value)) {
        engine::Debug::LogWarning("SyncDistance for " + gameObject().name() +
                                  " ignored: the distance is not a number");
        return;
    }
    distance = value;
}

void Bird::SetIDStartPositionAndSkin(int id, int idStart, int idSkinBody, int idSkinFace,
                                     const std::string& namePlayer) {
    if (id != idView()) return;
    RoomNetworkManager* room = RoomNetworkManager::Instance.Get();
    if (!room) return;
    this->idSkinBody = idSkinBody;
    this->idSkinFace = idSkinFace;
    this->namePlayer = namePlayer;
    if (engine::Text* text = NameText()) text->SetText(namePlayer);
    // The slot, its colours and the skins; a slot that is out of range or already another
    // bird's is not taken (the room manager settles such clashes).
    room->TakeSlot(*this, idStart);
}

bool Bird::FromOwner(int sender, const char* call) const {
    if (netView && sender == netView->ownerActor()) return true;
    engine::Debug::LogWarning(std::string(call) + " for " + gameObject().name() + " from player " +
                              std::to_string(sender) + " ignored: only its owner sends it");
    return false;
}

engine::Text* Bird::NameText() const {
    engine::Transform* tag = transform().GetChild(NameTagChild());
    engine::Transform* text = tag ? tag->GetChild(0) : nullptr;
    return text ? text->gameObject().GetComponent<engine::Text>() : nullptr;
}

void Bird::LevelBookkeeping() {
    if (!onceTime) return;
    UnlockNextLevel();
    isWin = true;
    onceTime = false;
}

void Bird::SetEndGame() {
    statusPlayer = StatusPlayer::End;
    if (RaceManager* race = RaceManager::Instance.Get())
        race->statusGame = RaceManager::StatusGame::End;
}

void Bird::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Goal")) return;
    RaceManager* race = RaceManager::Instance.Get();
    if (race && race->IsOnline()) {
        SetEndGame_RPC();
        return;
    }
    LevelBookkeeping();
    SetEndGame();
}

void Bird::PayCoins(int amount) {
    coin = amount;
    // Online every peer ends every bird's copy; only the player's own bird earns them coins.
    if (!isMainPlayer) return;
    PlayerProfile::AddCoins(coin);
}

void Bird::ShowInterstitial() {
    // An advertisement holds the game while it is up. Online the race goes on after this bird's
    // end (the others race, this player watches them), so its interstitial waits for the race's
    // end and comes once the result is booked (RaceManager).
    RaceManager* race = RaceManager::Instance.Get();
    if (race && race->IsOnline()) return;
    if (AdManager* ads = AdManager::Instance.Get()) ads->ShowInterstitialAd();
}

void Bird::Tumble(engine::Transform& body, engine::Rigidbody* rigidbody,
                  engine::SphereCollider* collider, float radius) {
    body.SetEulerAngles({0.f, 90.f, 0.f});
    if (rigidbody) rigidbody->constraints = engine::RigidbodyConstraints::None;
    if (collider) {
        collider->center = {0.f, 0.12f, -0.07f};
        collider->radius = radius;
    }
}

void Bird::ReportState(engine::StateFields& out) const {
    out.Set("statusPlayer", StatusPlayerName(statusPlayer));
    out.Set("distance", distance);
    out.Set("coin", coin);
    out.Set("position", transform().position());
    out.Set("isMainPlayer", isMainPlayer);
    out.Set("namePlayer", namePlayer);
    out.Set("idStartPosition", idStartPosition);
    out.Set("positionGoal", positionGoal);
    out.Set("isWin", isWin);
    out.Set("idSkinBody", idSkinBody);
    out.Set("idSkinFace", idSkinFace);
    if (const auto* smoothing = GetComponent<NetworkSmoothing>(); smoothing && !isMainPlayer)
        out.Set("largestStep", smoothing->largestStep);
}

}  // namespace game
