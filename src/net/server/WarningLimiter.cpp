/*
 * Opens a window for each kind with the line it logs and holds back what follows within a second.
 * Warn and Flush both end windows through Summarise, which writes nothing when none were held.
 * Without Flush, a kind that falls silent would keep its summary and its map entry.
 */
#include "net/server/WarningLimiter.h"

#include "engine/app/Log.h"

namespace net {

void WarningLimiter::Warn(const std::string& kind, const std::string& line, double now) {
    auto [found, added] = windows_.try_emplace(kind);
    Window& window = found->second;
    if (!added && now - window.start < 1.0) {
        ++window.held;
        window.lastHeld = line;
        return;
    }
    // The old window's summary has to precede the new line.
    Summarise(kind, window);
    window.start = now;
    engine::EngineLog().warn("{}", line);
}

void WarningLimiter::Flush(double now) {
    for (auto it = windows_.begin(); it != windows_.end();) {
        if (now - it->second.start < 1.0) {
            ++it;
            continue;
        }
        Summarise(it->first, it->second);
        it = windows_.erase(it);  // a quiet kind starts afresh with its next warning
    }
}

void WarningLimiter::Summarise(const std::string& kind, Window& window) {
    if (window.held == 0) return;
    engine::EngineLog().warn("{} more warnings of the kind '{}' in one second, the last: {}",
                             window.held, kind, window.lastHeld);
    window.held = 0;
    window.lastHeld.clear();
}

}  // namespace net
