// The focus of keyboard and gamepad navigation: which control Submit presses. The rules:
//
// - A control can take the focus when a pointer could press it: a usable (active, enabled,
//   interactable), navigable selectable whose centre the pointer would land on (UiSystem's
//   Raycast). So an open panel's shade hides the screen below it, a canvas of a higher sorting
//   order hides what it covers, and only the topmost screen is reachable, however it was built.
// - Nothing is focused for a pointer player. The first step shows the focus on the screen's first
//   control and does nothing more; a press of the pointer hides it again.
// - A screen's first control is the one marked focusFirst, else the first in reading order (rows
//   top to bottom, each left to right) that does not back out, so a stray Submit on a fresh
//   screen never closes it.
// - Up, Down, Left and Right go to the nearest control that way on the screen, preferring those
//   in line with the focused one; Next and Previous step in reading order and wrap.
// - When the focused control can no longer be reached because something opened over it, it is
//   remembered and the focus goes to the new screen's first control; when that screen goes, the
//   focus comes back to it. A control that goes away hands the focus to one that took its place
//   (the other look of a two-state switch), else to the screen's first. With nothing reachable
//   at all the focus is hidden.
//
// In a running race with no panel open, nothing is reachable: the race's own controls (LEAVE, a
// banner) are not navigable, so the d-pad, the stick and the south button stay the bird's. Once
// the pause, result or leave panel opens, its controls are reachable and the steps act on them.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Selectable.h"

namespace engine {

class World;
class UiSystem;

class UiFocus {
  public:
    enum class Direction { Up, Down, Left, Right };

    explicit UiFocus(const UiSystem& ui) : ui_(&ui) {}

    // Null while the focus is hidden.
    Selectable* current() const { return current_.Get(); }
    // Puts the focus back on something reachable after the screen changed (see above).
    void Follow(World& world);
    // Shows the focus on the screen's first control; false when nothing is reachable.
    bool Show(World& world);
    void Move(World& world, Direction direction);
    // Next (+1) or previous (-1) in reading order, wrapping.
    void Step(World& world, int delta);
    void Hide();

    // The reachable controls in reading order.
    std::vector<Selectable*> Reachable(World& world) const;
    // Whether `selectable` could take the focus now.
    bool CanReach(const Selectable& selectable) const;

  private:
    static constexpr size_t kRememberedScreens = 8;

    Selectable* First(const std::vector<Selectable*>& reachable) const;

    const UiSystem* ui_;
    Ref<Selectable> current_;
    // Focused controls that a screen opened over, the latest last.
    std::vector<Ref<Selectable>> covered_;
};

// A selectable's rectangle on the screen (empty without a RectTransform).
Rect ScreenRectOf(const Selectable& selectable);

}  // namespace engine
