/*
 * Ends the local player's run on contact, by a network call when the race is online and by setting
 * the bird's status directly otherwise.
 */
#include "game/track/DeathObject.h"

#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "game/race/CameraFollow.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/types/dashing/Bird1.h"

namespace game {

void DeathObject::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other || !other->CompareTag("Player")) return;
    Bird1* bird = other->GetComponent<Bird1>();
    // Other players' birds are ignored here, so a hit is reported only by the peer whose own bird
    // it is.
    if (!bird || !bird->isMainPlayer) return;
    GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get();
    // Without a live manager the hit is handled as offline: the status is set and the camera step
    // is skipped.
    if (race && race->statusNetwork == GameManagerGameplay1::StatusNetwork::Online) {
        bird->SetDeathPlayer_RPC();
        return;
    }
    bird->statusPlayer = Bird::StatusPlayer::End;
    if (race && race->cameraFollow) race->cameraFollow->target = nullptr;
}

}  // namespace game
