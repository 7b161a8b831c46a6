// What buttons, sliders and input fields share: the interactable flag, the look the renderer
// picks from, and the pointer moments the UiSystem delivers. A selectable catches the pointer over
// its own rectangle, and over any child image, so a label or an icon on a button still presses it.
// Three plain flags tell keyboard and gamepad navigation how to treat it (see UiFocus).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Selectable : public Behaviour {
  public:
    enum class State { Normal, Pressed, Disabled };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // Pressed while the pointer that went down on it is held over it.
    State state() const;

    // Off for a control that stands over play (a race's LEAVE button, a banner): the d-pad and
    // the south button are the bird's there, so the focus never lands on it.
    bool navigable() const { return navigable_; }
    void SetNavigable(bool navigable) { navigable_ = navigable; }
    // The control that backs out of the screen it stands on (a panel's close button, a dialog's
    // safe answer): Cancel presses it.
    bool backsOut() const { return backsOut_; }
    void SetBacksOut(bool backsOut) { backsOut_ = backsOut; }
    // Where the focus starts when its screen comes up, instead of the first in reading order.
    bool focusFirst() const { return focusFirst_; }
    void SetFocusFirst(bool first) { focusFirst_ = first; }

  protected:
    friend class UiSystem;
    // `rect` is the selectable's own screen rectangle.
    virtual void OnPointerDown(Vector2 position, const Rect& rect) {}
    // Every frame the press is held, over the selectable or not.
    virtual void OnDrag(Vector2 position, const Rect& rect) {}
    // Released over the selectable the press began on.
    virtual void OnPointerClick() {}

  private:
    bool interactable_ = true;
    bool pressed_ = false;
    bool navigable_ = true;
    bool backsOut_ = false;
    bool focusFirst_ = false;
};

}  // namespace engine
