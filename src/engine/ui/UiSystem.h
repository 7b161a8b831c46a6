// Pointer and keyboard handling for the UI, run at the start of every frame right after the
// input is sampled, so click actions see the same frame as the game's own input. The press is
// not taken away from the game: a behaviour reading the pointer still sees it.
//
// The pointer goes to the topmost widget under it (see UiDrawOrder): the last enabled raycast
// image or selectable whose rectangle holds the point. The selectable on that object or its
// nearest ancestor handles the press; a plain image only blocks what lies below it.
#pragma once

#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

struct UiHit {
    RectTransform* target = nullptr;  // what the pointer landed on
    Selectable* handler = nullptr;    // the selectable that handles it, if any
};

class UiSystem : public EngineModule {
  public:
    void OnFrameStart() override;

    UiHit Raycast(Vector2 point) const;
    InputField* focused() const { return focused_.Get(); }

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
    void Unfocus();
    // The selectable still in a state to take the pointer: alive, shown, interactable.
    static bool Usable(const Selectable* selectable);
    static Rect RectOf(const Selectable& selectable);

    Ref<Selectable> pressed_;
    Ref<InputField> focused_;
    std::vector<Ref<RectTransform>> covers_;
};

}  // namespace engine
