#include "game/birds/Bird.h"

#include "engine/core/Transform.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"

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
    int type = PlayerProfile::GetInt(ProfileKeys::TypeGame);
    int level = PlayerProfile::GetInt(CurrentLevelKey(type));
    PlayerProfile::SetString(LevelModeKey(type, level + 1), ProfileValues::FlagSet);
    PlayerProfile::SetInt(CurrentLevelKey(type), level + 1);
    isWin = true;
    onceTime = false;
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
