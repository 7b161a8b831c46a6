#include "game/online/OnlineInBackground.h"

#include "engine/app/Application.h"

namespace game {

void OnlineInBackground::Awake() {
    engine::Application::SetRunInBackground(true);
}

void OnlineInBackground::OnDestroy() {
    engine::Application::SetRunInBackground(false);
}

}  // namespace game
