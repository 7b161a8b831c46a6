// The animation state machine's parameters, which game code drives and the renderer reads to pose
// the bird. Parameters are declared, with the value they start from, when the scene is built;
// reading an undeclared name gives 0, and writing one is refused with a warning (once per name),
// so a misspelt name shows in the log instead of quietly animating nothing.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class Animator : public Behaviour {
  public:
    void AddInteger(const std::string& name, int initialValue = 0);
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    const std::map<std::string, int>& integers() const { return integers_; }

  private:
    std::map<std::string, int> integers_;
    std::set<std::string> reportedUnknown_;
};

}  // namespace engine
