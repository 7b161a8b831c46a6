// The engine log. Every layer writes through it; the last lines are kept in memory so that the
// headless state and the tests can read what was said. Game code uses the three Debug calls and
// never sees the logging library.
#pragma once

#include <spdlog/spdlog.h>

#include <string>
#include <vector>

namespace engine {

// The engine's logger (console sink plus the in-memory ring). Engine and net code may format
// through it directly.
spdlog::logger& EngineLog();

// The last `count` lines written, oldest first, each as "[level] text".
std::vector<std::string> RecentLogLines(size_t count = 50);

// Forgets the kept lines (tests start from a clean log).
void ClearRecentLog();

// Console output on or off (tests and headless runs with --state keep stdout clean for JSON).
void SetConsoleLogging(bool enabled);
// The lowest level the console shows: "debug", "info", "warning" or "error"; false when unknown.
bool SetConsoleLogLevel(const std::string& level);

namespace Debug {
void Log(const std::string& message);
void LogWarning(const std::string& message);
void LogError(const std::string& message);
}  // namespace Debug

}  // namespace engine
