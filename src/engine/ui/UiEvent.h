// The actions of a widget event (a button's click, a slider's new value, ...). Actions wired when
// the scene is built are kept apart from those added at run time, so a screen that re-wires its
// buttons on every refresh can remove exactly what an earlier refresh added and nothing the scene
// set up.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Logs an action that threw (kept out of line so widget headers need no logging library).
void ReportFailedUiAction(const std::string& owner, const char* what);

template <class... Args>
class UiEvent {
  public:
    using Action = std::function<void(Args...)>;

    // Scene wiring: survives RemoveAllListeners.
    void AddPersistentListener(Action action) { persistent_.push_back(std::move(action)); }
    // Run-time actions.
    void AddListener(Action action) { runtime_.push_back(std::move(action)); }
    // Removes the run-time actions only.
    void RemoveAllListeners() { runtime_.clear(); }

    int persistentListenerCount() const { return static_cast<int>(persistent_.size()); }
    int listenerCount() const { return static_cast<int>(runtime_.size()); }

    // Wired actions first, then run-time ones, in the order they were added. An action may
    // re-wire this very event; the call in progress still runs the actions it started with. One
    // failing action is logged and does not keep the others from running. `owner` names the
    // widget in the log.
    void Invoke(const std::string& owner, Args... args) const {
        std::vector<Action> actions = persistent_;
        actions.insert(actions.end(), runtime_.begin(), runtime_.end());
        for (const Action& action : actions) {
            try {
                action(args...);
            } catch (const std::exception& e) {
                ReportFailedUiAction(owner, e.what());
            }
        }
    }

  private:
    std::vector<Action> persistent_;
    std::vector<Action> runtime_;
};

}  // namespace engine
