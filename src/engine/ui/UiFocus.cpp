#include "engine/ui/UiFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawOrder.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Sideways distance counts this much more than distance along the way: a control a little off
// to the side but close beats one straight ahead but far.
constexpr float kSidewaysWeight = 2.f;
// Two centres closer than this along the way are side by side, not one past the other.
constexpr float kAhead = 1.f;

bool Usable(const Selectable& selectable) {
    return selectable.isActiveAndEnabled() && selectable.interactable();
}

struct Placed {
    Selectable* selectable;
    Rect rect;
};

// Rows top to bottom: a control whose centre lies within the height of a row's first (topmost)
// control belongs to that row; each row left to right.
void ReadingOrder(std::vector<Placed>& placed) {
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.rect.yMax() > b.rect.yMax();
    });
    auto rowStart = placed.begin();
    while (rowStart != placed.end()) {
        auto rowEnd = rowStart + 1;
        while (rowEnd != placed.end() && rowEnd->rect.center().y >= rowStart->rect.y) ++rowEnd;
        std::stable_sort(rowStart, rowEnd,
                         [](const Placed& a, const Placed& b) { return a.rect.x < b.rect.x; });
        rowStart = rowEnd;
    }
}

bool Overlap(float lowA, float highA, float lowB, float highB) {
    return lowA < highB && lowB < highA;
}

}  // namespace

Rect ScreenRectOf(const Selectable& selectable) {
    const auto* rect = selectable.GetComponent<RectTransform>();
    return rect ? rect->ScreenRect() : Rect{};
}

bool UiFocus::CanReach(const Selectable& selectable) const {
    if (!Usable(selectable) || !selectable.navigable()) return false;
    const auto* rect = selectable.GetComponent<RectTransform>();
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas || canvas->renderMode() != Canvas::RenderMode::ScreenSpace) return false;
    return ui_->Raycast(rect->ScreenRect().center()).handler == &selectable;
}

std::vector<Selectable*> UiFocus::Reachable(World& world) const {
    std::vector<Placed> placed;
    ForEachUiNode(world, [&](const UiNode& node) {
        auto* selectable = node.rect->gameObject().GetComponent<Selectable>();
        if (selectable && selectable->enabled() && CanReach(*selectable))
            placed.push_back({selectable, node.screenRect});
    });
    ReadingOrder(placed);
    std::vector<Selectable*> out;
    out.reserve(placed.size());
    for (const Placed& p : placed) out.push_back(p.selectable);
    return out;
}

Selectable* UiFocus::First(const std::vector<Selectable*>& reachable) const {
    if (reachable.empty()) return nullptr;
    for (Selectable* s : reachable)
        if (s->focusFirst()) return s;
    for (Selectable* s : reachable)
        if (!s->backsOut()) return s;
    return reachable.front();
}

void UiFocus::Follow(World& world) {
    Selectable* now = current_.Get();
    if (!now || CanReach(*now)) return;
    current_.Reset();
    if (Usable(*now) && now->navigable()) {
        // Still there but covered: the screen over it will go one day and give it back.
        covered_.emplace_back(now);
        if (covered_.size() > kRememberedScreens) covered_.erase(covered_.begin());
    } else if (Selectable* heir = ui_->Raycast(ScreenRectOf(*now).center()).handler;
               heir && CanReach(*heir)) {
        // Gone, and another took its place (the other look of a two-state switch).
        current_ = heir;
        return;
    }
    for (size_t i = covered_.size(); i-- > 0;) {
        Selectable* earlier = covered_[i].Get();
        if (earlier && CanReach(*earlier)) {
            current_ = earlier;
            covered_.resize(i);
            return;
        }
    }
    covered_.erase(std::remove(covered_.begin(), covered_.end(), nullptr), covered_.end());
    current_ = First(Reachable(world));
    if (!current_) covered_.clear();
}

bool UiFocus::Show(World& world) {
    if (!current_) current_ = First(Reachable(world));
    return static_cast<bool>(current_);
}

void UiFocus::Move(World& world, Direction direction) {
    Selectable* from = current_.Get();
    if (!from) return;
    const Rect here = ScreenRectOf(*from);
    const Vector2 centre = here.center();
    const bool vertical = direction == Direction::Up || direction == Direction::Down;
    const float sign = direction == Direction::Up || direction == Direction::Right ? 1.f : -1.f;

    Selectable* best = nullptr;
    bool bestInLine = false;
    float bestScore = 0.f;
    for (Selectable* candidate : Reachable(world)) {
        if (candidate == from) continue;
        const Rect there = ScreenRectOf(*candidate);
        const Vector2 d = there.center() - centre;
        const float along = (vertical ? d.y : d.x) * sign;
        if (along < kAhead) continue;
        const float sideways = std::fabs(vertical ? d.x : d.y);
        const bool inLine = vertical ? Overlap(here.x, here.xMax(), there.x, there.xMax())
                                     : Overlap(here.y, here.yMax(), there.y, there.yMax());
        // In line, only the distance counts: the next row down is the next row down.
        const float score = inLine ? along : along + kSidewaysWeight * sideways;
        if (!best || (inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
            best = candidate;
            bestInLine = inLine;
            bestScore = score;
        }
    }
    if (best) current_ = best;
}

void UiFocus::Step(World& world, int delta) {
    std::vector<Selectable*> order = Reachable(world);
    if (order.empty()) return;
    auto at = std::find(order.begin(), order.end(), current_.Get());
    if (at == order.end()) {
        current_ = First(order);
        return;
    }
    const long count = static_cast<long>(order.size());
    long index = ((at - order.begin()) + delta) % count;
    if (index < 0) index += count;
    current_ = order[static_cast<size_t>(index)];
}

void UiFocus::Hide() {
    current_.Reset();
    covered_.clear();
}

}  // namespace engine
