#include "game/race/IdleEnd.h"

#include <algorithm>
#include <string>

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/birds/Bird.h"

namespace game {

namespace {

bool PressedThisFrame() {
    using engine::KeyCode;
    if (engine::Input::GetMouseButtonDown(0) || engine::Input::GetMouseButton(0)) return true;
    for (KeyCode key : {KeyCode::H, KeyCode::J, KeyCode::A, KeyCode::D})
        if (engine::Input::GetKeyDown(key) || engine::Input::GetKey(key)) return true;
    return false;
}

}  // namespace

bool IdleEnd::HasLeft(GameType type, const StartSpot& spot) const {
    engine::Vector3 now = spot.bird->transform().position();
    switch (type) {
        case GameType::Dashing:
        case GameType::Jumping1:
            return now.x - spot.at.x > kLeftStart;
        case GameType::Jumping2:
        case GameType::Flying2:
            // A bird that is never flown drops, which takes it nowhere.
            return now.y - spot.at.y > kLeftStart;
        case GameType::Flying1: {
            // It hangs where it was dropped until its player first takes the controls.
            engine::Vector3 moved = now - spot.at;
            return moved.x * moved.x + moved.y * moved.y > kLeftStart * kLeftStart;
        }
    }
    return true;
}

void IdleEnd::Step(GameType type, float timeIdleEnd, Bird* local, const std::vector<Bird*>& birds,
                   float timePlaying) {
    if (PressedThisFrame()) pressed = true;

    for (Bird* bird : birds) {
        if (!bird) continue;
        auto known = std::find_if(spots_.begin(), spots_.end(),
                                  [bird](const StartSpot& s) { return s.bird.Get() == bird; });
        if (known == spots_.end()) {
            spots_.push_back({bird, bird->transform().position(), false});
            continue;
        }
        if (!known->left && HasLeft(type, *known)) known->left = true;
    }

    if (timePlaying < timeIdleEnd) return;
    if (local && local->isMainPlayer && local->IsAlive() && !pressed && !ownEnded_) {
        ownEnded_ = true;
        engine::Debug::Log("Race: " + local->gameObject().name() + " ends where it stands: its " +
                           "player has not pressed since the start");
        local->SetDeathPlayer_RPC();
    }

    if (timePlaying < timeIdleEnd + kGrace) return;
    for (StartSpot& spot : spots_) {
        Bird* bird = spot.bird.Get();
        if (!bird || bird == local || spot.left || !bird->IsAlive()) continue;
        // The owner would have ended it by now: its game is not saying.
        engine::Debug::LogWarning("Race: " + bird->gameObject().name() + " of player '" +
                                  bird->namePlayer +
                                  "' never left its start; it ends there on this peer");
        bird->SetDeathPlayer(bird->idView());
        spot.left = true;  // said once
    }
}

}  // namespace game
