#include "game/content/LeaveRaceHud.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/content/SceneKit.h"
#include "game/race/RaceManager.h"

namespace game::content {

namespace {

const Vector4 kPanelColor{0.08f, 0.12f, 0.22f, 0.92f};
const Vector4 kGreenButton{0.2f, 0.65f, 0.3f, 1.f};
const Vector4 kOrangeButton{0.95f, 0.55f, 0.15f, 1.f};

}  // namespace

void BuildLeaveRace(engine::World& world, engine::GameObject* canvas, RaceManager& race) {
    RaceManager* r = &race;
    // Top left, away from the progress bar and the readouts, and small: a press meant for the
    // bird should not land on it.
    engine::GameObject* button =
        &MakeButton(
             world, canvas, "buttonLeave", "LEAVE", UiPlace::At({0.f, 1.f}, {120, -60}, {200, 80}),
             kOrangeButton, [r] { r->AskToLeaveRace(); }, 36)
             ->gameObject();
    // The d-pad and the south button steer and hop while it shows.
    button->GetComponent<engine::Button>()->SetNavigable(false);
    button->SetActive(false);
    race.buttonLeave = button;

    // A box, not a full screen: the race goes on behind it.
    engine::GameObject* panel = &MakeImage(world, canvas, "leaveConfirmPanel",
                                           UiPlace::Centre({0, 0}, {1300, 380}), kPanelColor)
                                     ->gameObject();
    race.leaveConfirmText =
        MakeText(world, panel, "leaveConfirmText", "", UiPlace::Centre({0, 80}, {1200, 170}), 56);
    MakeButton(world, panel, "buttonLeaveConfirm", "LEAVE",
               UiPlace::Centre({-260, -100}, {440, 120}), kOrangeButton, [r] { r->LeaveRace(); });
    // The race goes on behind the question, so a hop that lands on it must not leave.
    engine::Button* stay =
        MakeButton(world, panel, "buttonStay", "STAY", UiPlace::Centre({260, -100}, {440, 120}),
                   kGreenButton, [r] { r->StayInRace(); });
    stay->SetBacksOut(true);
    stay->SetFocusFirst(true);
    panel->SetActive(false);
    race.leaveConfirmPanel = panel;
}

}  // namespace game::content
