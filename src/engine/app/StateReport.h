// Behaviours that the headless runner describes in its --state output implement StateReporter:
// the race manager of a scene reports under "race", each bird under "birds". The engine only
// collects the fields; what they mean is the game's business.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

using StateValue = std::variant<bool, int64_t, double, std::string, Vector3>;

class StateFields {
  public:
    void Set(const std::string& name, bool value) { Put(name, value); }
    void Set(const std::string& name, int value) { Put(name, static_cast<int64_t>(value)); }
    void Set(const std::string& name, int64_t value) { Put(name, value); }
    void Set(const std::string& name, float value) { Put(name, static_cast<double>(value)); }
    void Set(const std::string& name, double value) { Put(name, value); }
    void Set(const std::string& name, const std::string& value) { Put(name, value); }
    void Set(const std::string& name, const char* value) { Put(name, std::string(value)); }
    void Set(const std::string& name, const Vector3& value) { Put(name, value); }

    const std::vector<std::pair<std::string, StateValue>>& entries() const { return entries_; }

  private:
    void Put(const std::string& name, StateValue value) {
        entries_.emplace_back(name, std::move(value));
    }
    std::vector<std::pair<std::string, StateValue>> entries_;
};

class StateReporter {
  public:
    enum class Group { Race, Bird };
    virtual ~StateReporter() = default;
    virtual Group StateGroup() const = 0;
    virtual void ReportState(StateFields& out) const = 0;
};

}  // namespace engine
