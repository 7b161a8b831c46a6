// Pointer and keyboard handling for the UI, run at the start of every frame right after the
// input is sampled, so click actions see the same frame as the game's own input. The press is
// not taken away from the game: a behaviour reading the pointer still sees it.
//
// The pointer goes to the topmost widget under it (see UiDrawOrder): the last enabled raycast
// image or selectable whose rectangle holds the point. The selectable on that object or its
// nearest ancestor handles the press; a plain image only blocks what lies below it.
//
// The keyboard and the gamepad move a focus instead (see UiFocus for what it may land on). Their
// steps come after the pointer and the text field's own keys: Submit presses the focused control
// the way a click does (a text field starts editing), Left and Right move a focused slider by a
// tenth of its range, and Cancel presses the topmost control that backs out. While a text field
// is being edited the steps edit it too (Left, Right, Submit), and any other step ends the
// editing, which Up, Down, Next and Previous then leave for the control they move to.
#pragma once

#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiFocus.h"

namespace engine {

struct UiHit {
    RectTransform* target = nullptr;  // what the pointer landed on
    Selectable* handler = nullptr;    // the selectable that handles it, if any
};

class UiSystem : public EngineModule {
  public:
    void OnFrameStart() override;
    void OnLateFrame() override;

    UiHit Raycast(Vector2 point) const;
    // The text field being edited.
    InputField* focused() const { return focused_.Get(); }
    // The control the keyboard or gamepad would press; null while a pointer is in use.
    Selectable* navigationFocus() const { return navigation_.current(); }
    // Presses the topmost reachable control that backs out of its screen (the back key's work in
    // a menu); false when the screen on top has none.
    bool BackOut();

    // `cover` lies over an edge of the screen (the banner strip) for as long as it is alive and
    // shown; canvases that keep clear of covers lay out in what is left (see Canvas).
    void AddScreenCover(RectTransform& cover);
    // `screen` less the strips along its bottom and top edges that shown covers take.
    Rect Uncovered(const Rect& screen) const;

  private:
    void Press(Vector2 point);
    void Drag(Vector2 point);
    void Release(Vector2 point);
    void RouteKeys();
    void Navigate(NavKey step);
    // What a click does, for a press that comes from a key.
    void Activate(Selectable& selectable);
    void Unfocus();
    // The selectable still in a state to take the pointer: alive, shown, interactable.
    static bool Usable(const Selectable* selectable);
    static Rect RectOf(const Selectable& selectable);

    Ref<Selectable> pressed_;
    Ref<InputField> focused_;
    UiFocus navigation_{*this};
    std::vector<Ref<RectTransform>> covers_;
};

}  // namespace engine
