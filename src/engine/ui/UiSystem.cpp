#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiDrawOrder.h"

namespace engine {

namespace {

bool CatchesPointer(const RectTransform& rect) {
    const GameObject& object = rect.gameObject();
    if (const Image* image = object.GetComponent<Image>();
        image && image->enabled() && image->raycastTarget())
        return true;
    const Selectable* selectable = object.GetComponent<Selectable>();
    return selectable && selectable->enabled();
}

// The climb ends once the canvas's own object has been tried. Only disabled selectables are passed
// over: one that is enabled but not interactable is still returned, and Press then drops it, so it
// blocks its ancestors.
Selectable* HandlerFor(const RectTransform& target, const Canvas& canvas) {
    for (const Transform* t = &target.transform(); t; t = t->parent()) {
        if (Selectable* s = t->gameObject().GetComponent<Selectable>(); s && s->enabled()) return s;
        if (&t->gameObject() == &canvas.gameObject()) break;
    }
    return nullptr;
}

}  // namespace

UiHit UiSystem::Raycast(Vector2 point) const {
    UiHit hit;
    const Canvas* hitCanvas = nullptr;
    ForEachUiNode(*world_, [&](const UiNode& node) {
        if (node.canvas->renderMode() != Canvas::RenderMode::ScreenSpace) return;
        if (!node.screenRect.Contains(point) || !CatchesPointer(*node.rect)) return;
        // No early exit: nodes come in draw order, so a later match overwrites an earlier one.
        hit.target = node.rect;
        hitCanvas = node.canvas;
    });
    if (hit.target) hit.handler = HandlerFor(*hit.target, *hitCanvas);
    return hit;
}

bool UiSystem::Usable(const Selectable* selectable) {
    return selectable && selectable->isActiveAndEnabled() && selectable->interactable();
}

Rect UiSystem::RectOf(const Selectable& selectable) {
    const auto* rect = selectable.GetComponent<RectTransform>();
    return rect ? rect->ScreenRect() : Rect{};
}

void UiSystem::AddScreenCover(RectTransform& cover) {
    covers_.erase(std::remove(covers_.begin(), covers_.end(), nullptr), covers_.end());
    covers_.emplace_back(&cover);
}

// On a screen from 0 to 1000, a cover from 0 to 120 raises the bottom to 120 and leaves a height
// of 880. A cover that touches neither edge takes nothing.
Rect UiSystem::Uncovered(const Rect& screen) const {
    float bottom = screen.y, top = screen.yMax();
    for (const Ref<RectTransform>& cover : covers_) {
        if (!cover || !cover->gameObject().activeInHierarchy()) continue;
        Rect r = cover->ScreenRect();
        // A pixel of slack: the strip's edge comes out of a float layout.
        if (r.y <= screen.y + 1.f)
            bottom = std::max(bottom, r.yMax());
        else if (r.yMax() >= screen.yMax() - 1.f)
            top = std::min(top, r.y);
    }
    // Covers that meet, say bottom at 600 and top at 400, leave a height of zero, not a negative
    // one.
    if (top < bottom) top = bottom;
    return {screen.x, bottom, screen.width, top - bottom};
}

void UiSystem::OnFrameStart() {
    const InputState& input = world_->input();
    Vector2 point = input.pointerPosition();
    if (input.pointerDown())
        Press(point);
    else if (input.pointerHeld())
        Drag(point);
    if (input.pointerUp()) Release(point);
    RouteKeys();
    if (input.navKeys().empty()) return;
    navigation_.Follow(*world_);
    for (NavKey step : input.navKeys()) Navigate(step);
}

void UiSystem::OnLateFrame() {
    // The frame's behaviours may have opened or closed a screen: the picture shows the focus
    // where the next step will find it.
    navigation_.Follow(*world_);
}

void UiSystem::Press(Vector2 point) {
    navigation_.Hide();
    if (Selectable* stale = pressed_.Get()) stale->pressed_ = false;
    pressed_.Reset();
    Selectable* handler = Raycast(point).handler;
    if (focused_ && focused_.Get() != handler) Unfocus();
    if (!Usable(handler)) return;
    pressed_ = handler;
    handler->pressed_ = true;
    handler->OnPointerDown(point, RectOf(*handler));
}

void UiSystem::Drag(Vector2 point) {
    Selectable* pressed = pressed_.Get();
    if (!pressed) return;
    if (!Usable(pressed)) {
        pressed->pressed_ = false;
        pressed_.Reset();
        return;
    }
    // Sliding off only clears the widget's flag; pressed_ stays, so sliding back on sets it again.
    pressed->pressed_ = Raycast(point).handler == pressed;
    pressed->OnDrag(point, RectOf(*pressed));
}

void UiSystem::Release(Vector2 point) {
    Selectable* pressed = pressed_.Get();
    pressed_.Reset();
    if (!pressed) return;
    pressed->pressed_ = false;
    if (!Usable(pressed) || Raycast(point).handler != pressed) return;
    Activate(*pressed);
}

void UiSystem::Activate(Selectable& selectable) {
    if (auto* field = dynamic_cast<InputField*>(&selectable)) {
        focused_ = field;
        field->Focus();
    } else {
        selectable.OnPointerClick();
    }
}

bool UiSystem::BackOut() {
    Selectable* top = nullptr;
    ForEachUiNode(*world_, [&](const UiNode& node) {
        auto* s = node.rect->gameObject().GetComponent<Selectable>();
        if (s && s->enabled() && s->backsOut() && navigation_.CanReach(*s)) top = s;
    });
    if (!top) return false;
    Activate(*top);
    return true;
}

void UiSystem::Navigate(NavKey step) {
    if (InputField* field = focused_.Get(); field && Usable(field)) {
        switch (step) {
            case NavKey::Left:
                field->Edit(EditKey::Left);
                return;
            case NavKey::Right:
                field->Edit(EditKey::Right);
                return;
            case NavKey::Submit:
                field->Edit(EditKey::Submit);
                Unfocus();
                return;
            case NavKey::Cancel:
                // One step back: out of the editing, not yet out of the screen.
                Unfocus();
                return;
            default:
                Unfocus();
                break;
        }
    }
    if (step == NavKey::Cancel) {
        BackOut();
        return;
    }
    Selectable* current = navigation_.current();
    if (!current) {
        navigation_.Show(*world_);
        return;
    }
    auto* slider = dynamic_cast<Slider*>(current);
    switch (step) {
        case NavKey::Up:
            navigation_.Move(*world_, UiFocus::Direction::Up);
            break;
        case NavKey::Down:
            navigation_.Move(*world_, UiFocus::Direction::Down);
            break;
        case NavKey::Left:
        case NavKey::Right: {
            const bool right = step == NavKey::Right;
            if (!slider) {
                navigation_.Move(*world_,
                                 right ? UiFocus::Direction::Right : UiFocus::Direction::Left);
                break;
            }
            // Towards maxValue is to the right, whichever way the range runs.
            float range = slider->maxValue() - slider->minValue();
            float stepSize =
                slider->wholeNumbers()
                    ? std::copysign(std::max(1.f, std::round(std::fabs(range) / 10.f)), range)
                    : range / 10.f;
            slider->SetValue(slider->value() + (right ? stepSize : -stepSize));
            break;
        }
        case NavKey::Next:
            navigation_.Step(*world_, 1);
            break;
        case NavKey::Previous:
            navigation_.Step(*world_, -1);
            break;
        case NavKey::Submit:
            Activate(*current);
            break;
        case NavKey::Cancel:
            break;
    }
}

void UiSystem::RouteKeys() {
    InputField* field = focused_.Get();
    if (!field) return;
    if (!Usable(field)) {
        Unfocus();
        return;
    }
    const InputState& input = world_->input();
    // The frame's typed text comes before its editing keys (the input keeps them apart).
    field->Type(input.typedText());
    for (EditKey key : input.editKeys()) {
        // An action of the field may have hidden it on the way.
        if (!Usable(field)) {
            Unfocus();
            return;
        }
        field->Edit(key);
        if (key == EditKey::Submit) {
            Unfocus();
            return;
        }
    }
}

void UiSystem::Unfocus() {
    InputField* field = focused_.Get();
    // Cleared first, so focused() is already null while EndFocus runs.
    focused_.Reset();
    if (field) field->EndFocus();
}

}  // namespace engine
