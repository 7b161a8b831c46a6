/*
 * Keeps the table of quality levels and the index of the one in force. SetQualityLevel stores a
 * valid index first and then tells the listeners, so a listener that asks for the level already
 * sees the new one. Listeners are told even when the level stays the same.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

#include "engine/app/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

QualitySettings& QualitySettings::Current() {
    return World::Current().Module<RenderSystem>().quality();
}

QualitySettings::QualitySettings()
    // Multisampling is the dearest step on a phone's GPU (and in software GL): it starts at High.
    : levels_{{"Very Low", 0, false}, {"Low", 0, false},      {"Medium", 0, false},
              {"High", 4, true},      {"Very High", 4, true}, {"Ultra", 8, true}},
      current_(2) {}

std::vector<std::string> QualitySettings::names() const {
    std::vector<std::string> names;
    for (const QualityLevel& level : levels_) names.push_back(level.name);
    return names;
}

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    // With six levels, 9 becomes 5 and -1 becomes 0, so current_ is a valid index into levels_.
    int clamped = std::clamp(index, 0, count() - 1);
    if (clamped != index)
        EngineLog().warn("Quality level {} doesn't exist (0..{}); using {} '{}'", index,
                         count() - 1, clamped, levels_[clamped].name);
    current_ = clamped;
    // A listener may remove itself (or others) while being told.
    auto listeners = listeners_;
    // Because this walks a copy, a listener removed during the loop is still called this time, and
    // one added waits for the next change.
    for (auto& [id, listener] : listeners) listener(current_, applyExpensiveChanges);
}

int QualitySettings::AddListener(Listener listener) {
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void QualitySettings::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine
