// One event of an ad (loaded, paid, closed, ...): the handlers the game subscribed, raised by the
// ad network at the start of a frame on the main thread. A failing handler is logged and does not
// keep the others from hearing the event, nor take the frame down.
#pragma once

#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/app/Log.h"

namespace engine::ads {

template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;

    AdEvent& operator+=(Handler handler) {
        handlers_.push_back(std::move(handler));
        return *this;
    }

    void Raise(const Args&... args) const {
        // A handler may subscribe more; the call in progress runs the handlers it started with.
        std::vector<Handler> handlers = handlers_;
        for (const Handler& handler : handlers) {
            try {
                handler(args...);
            } catch (const std::exception& e) {
                EngineLog().error("An ad event handler threw: {}", e.what());
            }
        }
    }

    // A destroyed ad lets go of its handlers and whatever they hold.
    void Clear() { handlers_.clear(); }

  private:
    std::vector<Handler> handlers_;
};

}  // namespace engine::ads
