#include "game/birds/Bird.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/app/Log.h"
#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/birds/BirdLimits.h"
#include "game/online/NetworkSmoothing.h"
#include "game/online/RefusedClaims.h"
#include "game/online/RoomNetworkManager.h"
#include "game/profile/PlayerName.h"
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
    if (!isMainPlayer && KeptOut()) return;
    // The race ends for everyone when a bird reaches the goal or its owner's end rule holds:
    // only the owner speaks for its bird's end. An older game sends the call without its time.
    netView->RegisterRpcRaw("SetEndGame", [this](const std::vector<net::Value>& args,
                                                 int32_t sender) {
        const float* claimed = args.size() == 1 ? std::get_if<float>(&args[0]) : nullptr;
        if (!args.empty() && !claimed) {
            engine::Debug::LogWarning("SetEndGame for " + gameObject().name() + " from player " +
                                      std::to_string(sender) + " ignored: it carried " +
                                      net::DescribeKinds(args) + ", not a time");
            return;
        }
        if (!FromOwner(sender, "SetEndGame")) return;
        bool wasRacing = IsAlive();
        SetEndGame();
        TakeArrival(sender, claimed, wasRacing);
    });
    netView->RegisterRpcFrom<int32_t>("SetDeathPlayer", [this](int32_t sender, int32_t id) {
        if (id != idView()) return;
        if (sender == netView->ownerActor()) return SetDeathPlayer(id);
        if (!DeathSeenByAnyPeer()) {
            FromOwner(sender, "SetDeathPlayer");
            return;
        }
        // Another peer saw this bird fall into its water: this peer's copy must be there too.
        if (AtHazard()) return SetDeathPlayer(id);
        RefusedClaims::Note(world(), sender, "SetDeathPlayer",
                            "'" + gameObject().name() + "' of player " +
                                std::to_string(netView->ownerActor()) +
                                " is nowhere near the water here");
    });
    netView->RegisterRpcFrom<int32_t, float>(
        "SyncDistance", [this](int32_t sender, int32_t id, float value) {
            if (id != idView()) return;
            // Every peer's copy sends the distance it saw; the owner's, whose copy moved under
            // physics, is the one every peer keeps, so all of them rank the race alike. The
            // owner's own copy measures its bird itself.
            bool fromOwner = sender == netView->ownerActor();
            if (!fromOwner && (isMainPlayer || distanceFromOwner)) return;
            if (!DistancePossible(value)) {
                RefusedClaims::Note(world(), sender, "SyncDistance",
                                    DescribeDistance(value) + " for '" + gameObject().name() +
                                        "' of player " + std::to_string(netView->ownerActor()));
                // The owner has had its say: once its bird is out, what this peer measured of it
                // is the distance it is ranked on.
                if (fromOwner && !IsAlive()) distanceFromOwner = true;
                return;
            }
            SyncDistance(id, value);
            if (fromOwner) distanceFromOwner = true;
        });
    // Only the bird's owner says where its bird stands and what it looks like.
    netView->RegisterRpcFrom<int32_t, int32_t, int32_t, int32_t, std::string>(
        "SetIDStartPositionAndSkin", [this](int32_t sender, int32_t id, int32_t start, int32_t body,
                                            int32_t face, const std::string& name) {
            if (FromOwner(sender, "SetIDStartPositionAndSkin"))
                SetIDStartPositionAndSkin(id, start, body, face, CleanPlayerName(name));
        });
    if (isMainPlayer) {
        BecomeMainPlayer();
    } else if (auto* body = GetComponent<engine::Rigidbody>()) {
        // Physics runs on the owner's copy only; this one follows the stream.
        body->isKinematic = true;
    }
}

void Bird::SetEndGame_RPC(float timeAtGoal) {
    if (netView)
        netView->Rpc("SetEndGame", net::RpcTarget::All, {timeAtGoal});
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
                     {idView(), idStart, idSkinBody, idSkinFace, CleanPlayerName(namePlayer)});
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

bool Bird::KeptOut() {
    // A player races one bird: a further one its peer makes stays out of every scene here.
    int owner = netView->ownerActor();
    for (const Bird* other : world().FindObjectsOfType<Bird>())
        if (other != this && other->netView && other->netView->ownerActor() == owner) {
            engine::Debug::LogWarning("Room: player " + std::to_string(owner) +
                                      " already has a bird here; its further bird '" +
                                      gameObject().name() + "' is kept out of the race");
            gameObject().SetActive(false);
            return true;
        }
    return false;
}

void Bird::TakeArrival(int sender, const float* claimed, bool wasRacing) {
    // A bird already out here (fallen, or ended by an end rule) did not come to the goal now; a
    // bird at the goal keeps the first arrival it was given.
    if (!wasRacing || ReachedGoal()) return;
    // Ended by an end rule, away from the goal.
    if (claimed && *claimed < 0.f) return;
    const RaceManager* race = RaceManager::Instance.Get();
    if (!race) return;
    float now = race->timePlaying, goal = race->roadDistance;
    auto possible = [&](float t) { return BirdLimits::ArrivalPossible(race->setup, goal, now, t); };
    // An older game's call says no time: the arrival is the call's own, here.
    float said = claimed ? *claimed : now;
    if (possible(said)) {
        timeAtGoal = said;
        return;
    }
    // What this peer saw instead: the call coming in. That too must be a moment a bird can be at
    // the goal, or the bird is placed by its distance.
    bool seenPossible = claimed && possible(now);
    RefusedClaims::Note(
        world(), sender, "SetEndGame",
        fmt::format("'{}' of player {} at the goal {:.1f} s into the race, where no bird is "
                    "there before {:.1f} s and this race has run {:.1f} s; {}",
                    gameObject().name(), netView->ownerActor(), said,
                    BirdLimits::EarliestArrival(race->setup, goal), now,
                    seenPossible ? "placed by when the call came" : "placed by its distance"));
    if (seenPossible) timeAtGoal = now;
}

bool Bird::DistancePossible(float value) const {
    const RaceManager* race = RaceManager::Instance.Get();
    if (!race) return std::isfinite(value);
    return BirdLimits::DistancePossible(race->setup, race->timePlaying, value);
}

std::string Bird::DescribeDistance(float value) const {
    const RaceManager* race = RaceManager::Instance.Get();
    float raced = race ? race->timePlaying : 0.f;
    float most = race ? BirdLimits::MaxDistance(race->setup, raced) : 0.f;
    return fmt::format("a distance of {} m, where a bird goes {:.1f} m at most in {:.1f} s raced",
                       value, most, raced);
}

bool Bird::AtHazard() const {
    // Where this copy is, or where its latest stream update puts it, whichever is lower: the
    // update is at most a stream tick behind the owner's bird. A copy that is only near the
    // water is not there: birds rest and fly a metre or two above it, and a death taken there
    // would let any peer drown them at will.
    float y = transform().position().y;
    if (const auto* smoothing = GetComponent<NetworkSmoothing>();
        smoothing && !isMainPlayer && !smoothing->isLocalPosition)
        y = std::min(y, smoothing->realPos.y);
    for (engine::GameObject* root : world().RootObjects())
        if (root->activeInHierarchy() && root->CompareTag("Water") &&
            y - kWaterSensorReach <= root->transform().position().y + kWaterDeathMargin)
            return true;
    return false;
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
        // The owner's copy moves under physics; another peer's copy only follows its stream and
        // may graze the goal where the bird did not. Its owner ends the race when it arrives,
        // saying when on the race's clock; a bird already out that tumbles into it has not
        // arrived.
        if (isMainPlayer) SetEndGame_RPC(IsAlive() ? race->timePlaying : kNotAtGoal);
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
    out.Set("timeAtGoal", timeAtGoal);
    out.Set("isWin", isWin);
    out.Set("idSkinBody", idSkinBody);
    out.Set("idSkinFace", idSkinFace);
    if (const auto* smoothing = GetComponent<NetworkSmoothing>(); smoothing && !isMainPlayer)
        out.Set("largestStep", smoothing->largestStep);
}

}  // namespace game
