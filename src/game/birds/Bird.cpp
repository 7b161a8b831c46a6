#include "game/birds/Bird.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/ads/AdManager.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"
#include "game/race/LevelProgress.h"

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
    return 0;
}

void Bird::LevelBookkeeping() {
    if (!onceTime) return;
    UnlockNextLevel();
    isWin = true;
    onceTime = false;
}

void Bird::PayCoins(int amount) {
    coin = amount;
    PlayerProfile::SetInt(ProfileKeys::Coin, PlayerProfile::GetInt(ProfileKeys::Coin) + coin);
}

void Bird::ShowInterstitial() {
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
}

}  // namespace game
