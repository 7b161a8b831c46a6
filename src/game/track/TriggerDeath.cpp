/*
 * Ends a bird's run when this trigger touches water. Start finds the bird on the parent object,
 * and the trigger handler ends it, releases the camera and stops the water.
 */
#include "game/track/TriggerDeath.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/race/CameraFollow.h"
#include "game/race/GameManagerGameplay1.h"
#include "game/track/WaterMovement.h"
#include "game/types/flying/Bird4.h"
#include "game/types/jumping1/Bird2.h"
#include "game/types/jumping1/GameManagerGameplay2.h"
#include "game/types/jumping2/Bird3.h"

namespace game {

namespace {

// Offline the bird is out at once; online every peer hears of it, whoever saw it fall.
template <class BirdType>
void EndBird(BirdType* bird) {
    // The handler calls this for all three bird types, and those the parent lacks arrive as null.
    if (!bird) return;
    // The bird's own network view decides between the two ways here, while the camera goes by the
    // race manager's mode.
    if (!bird->netView)
        bird->statusPlayer = Bird::StatusPlayer::End;
    else
        bird->SetDeathPlayer_RPC();
}

void ReleaseCamera(CameraFollow* camera, bool offline) {
    if (!camera) return;
    if (offline) camera->target = nullptr;
    // Done online as well as offline: a camera that is a child of another object would go on
    // moving with it.
    if (camera->transform().parent()) camera->transform().SetParent(nullptr);
}

}  // namespace

void TriggerDeath::Start() {
    engine::Transform* parent = transform().parent();
    // With no parent the bird fields are not filled in, yet touching water still releases the
    // camera and stops the water.
    if (!parent) return;
    bird2 = parent->gameObject().GetComponent<Bird2>();
    bird3 = parent->gameObject().GetComponent<Bird3>();
    bird4 = parent->gameObject().GetComponent<Bird4>();
}

void TriggerDeath::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Water")) return;
    EndBird(bird2);
    EndBird(bird3);
    EndBird(bird4);
    if (RaceManager* race = RaceManager::Instance.Get())
        ReleaseCamera(race->cameraFollow.Get(), !race->IsOnline());
    if (GameManagerGameplay1* race = GameManagerGameplay1::Instance.Get())
        if (race->waterMovement) race->waterMovement->isStart = false;
}

}  // namespace game
