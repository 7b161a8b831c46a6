// The graphics quality levels the settings screen steps through, from cheapest to finest. A
// level's contents are what the renderer applies for it; listeners hear of every level set, so
// the renderer can follow (and leave the costly changes, like multisampling, for when they are
// asked for).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct QualityLevel {
    std::string name;
    int antiAliasing;  // multisample count, 0 for none
    bool shadows;
};

class QualitySettings {
  public:
    using Listener = std::function<void(int level, bool applyExpensiveChanges)>;

    // The running world's settings.
    static QualitySettings& Current();

    // "Very Low", "Low", "Medium", "High", "Very High", "Ultra"; "Medium" to begin with.
    QualitySettings();

    int count() const { return static_cast<int>(levels_.size()); }
    std::vector<std::string> names() const;
    const QualityLevel& level(int index) const { return levels_.at(index); }

    int GetQualityLevel() const { return current_; }
    // An index outside 0..count - 1 is clamped into it, with a logged warning.
    void SetQualityLevel(int index, bool applyExpensiveChanges = true);

    int AddListener(Listener listener);
    void RemoveListener(int id);

  private:
    std::vector<QualityLevel> levels_;
    int current_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace engine
