#include "game/race/OnlineChecks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/race/CameraFollow.h"
#include "game/race/RaceActions.h"
#include "game/race/RaceManager.h"

namespace game {

bool PlacedAhead(const Bird& a, const Bird& b) {
    if (a.ReachedGoal() != b.ReachedGoal()) return a.ReachedGoal();
    if (a.ReachedGoal()) return a.timeAtGoal < b.timeAtGoal;
    return a.distance > b.distance;
}

int CountEnded(const std::vector<Bird*>& birds) {
    int count = 0;
    for (const Bird* bird : birds) count += bird->statusPlayer == Bird::StatusPlayer::End ? 1 : 0;
    return count;
}

void Spectate(RaceManager& race, const std::vector<Bird*>& order, bool onlyPlaying) {
    race.timeStartFocusCamera += 0.2f;
    if (race.timeStartFocusCamera <= 1.f) return;
    CameraFollow* camera = race.cameraFollow.Get();
    if (!camera) return;
    for (Bird* bird : order) {
        if (!bird->IsAlive()) continue;
        // With two or more living birds this holds on each call, as the target matches at most
        // one, so the camera keeps returning to the first watchable bird.
        if (!camera->target || camera->target.Get() != &bird->transform()) {
            race.onceTime3 = true;
            break;
        }
    }
    if (!race.onceTime3) return;
    for (Bird* bird : order) {
        bool watchable =
            onlyPlaying ? bird->statusPlayer == Bird::StatusPlayer::Playing : bird->IsAlive();
        if (!watchable) continue;
        Show(race.spectatingPanel, true);
        if (engine::GameObject* panel = race.spectatingPanel.Get())
            if (engine::Transform* child = panel->transform().GetChild(1))
                if (auto* text = child->gameObject().GetComponent<engine::Text>())
                    text->SetText(bird->namePlayer);
        camera->onceTime1 = true;
        camera->target = &bird->transform();
        break;
    }
    // Cleared even if no bird was watchable, so the next call decides afresh.
    race.onceTime3 = false;
}

}  // namespace game
