// A button: a click (press and release over it) runs its onClick actions while it is
// interactable. A press that ends over another widget, or off the button, clicks nothing.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Selectable {
  public:
    UiEvent<> onClick;

  protected:
    void OnPointerClick() override { onClick.Invoke(name()); }
};

}  // namespace engine
