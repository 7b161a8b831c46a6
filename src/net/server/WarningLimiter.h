// Warnings caused by peers, at most one line a second of each kind. A flood of misbehaving
// clients (hundreds of kicks a second) would otherwise bury the log and cost the server more to
// write than to refuse them. The first warning of a kind in a second is logged as it is; the
// rest of that second are counted and summed up in one line once the second is over.
#pragma once

#include <string>
#include <unordered_map>

namespace net {

class WarningLimiter {
  public:
    // Logs `line` at warning level unless a warning of `kind` was logged less than a second ago.
    void Warn(const std::string& kind, const std::string& line, double now);
    // Writes the summaries of the seconds that are over; call it about once a second.
    void Flush(double now);

  private:
    struct Window {
        double start = 0;
        size_t held = 0;       // warnings not logged since `start`
        std::string lastHeld;  // the latest of them, to show what they were
    };
    void Summarise(const std::string& kind, Window& window);

    std::unordered_map<std::string, Window> windows_;
};

}  // namespace net
