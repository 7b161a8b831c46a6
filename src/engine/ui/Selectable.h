// What buttons, sliders and input fields share: the interactable flag, the look the renderer
// picks from, and the pointer moments the UiSystem delivers. A selectable catches the pointer over
// its own rectangle, and over any child image, so a label or an icon on a button still presses it.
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
};

}  // namespace engine
