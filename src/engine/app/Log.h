// The engine log. Every layer writes through it; the last lines are kept in memory so that the
// headless state and the tests can read what was said. Game code uses the three Debug calls and
// never sees the logging library.
#pragma once

#include <spdlog/spdlog.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The engine's logger (console sink, the in-memory ring and the log file once one is started).
// Engine and net code may format through it directly.
spdlog::logger& EngineLog();

// The last `count` lines written, oldest first, each as "[level] text".
std::vector<std::string> RecentLogLines(size_t count = 50);

// Forgets the kept lines (tests start from a clean log).
void ClearRecentLog();

// Console output on or off (tests and headless runs with --state keep stdout clean for JSON).
void SetConsoleLogging(bool enabled);
// The lowest level the console shows: "debug", "info", "warning" or "error"; false when unknown.
bool SetConsoleLogLevel(const std::string& level);

// The log file kept for bug reports: "aviora.log" in a folder, with dates, from info up. Once it
// reaches `maxBytes` it becomes "aviora.1.log" (the older ones move up to "aviora.2.log" and so
// on) and a fresh one starts, so at most `maxFiles` files are ever kept.
struct LogFileSettings {
    std::string folder;
    size_t maxBytes = 1024 * 1024;
    size_t maxFiles = 3;
};
// The path the log file has in `folder`.
std::string LogFilePath(const std::string& folder);
// Writes the log to the file as well, from now on (replacing a file started before). A file that
// cannot be opened is a warning, and the log goes on without it: false then.
bool StartLogFile(const LogFileSettings& settings);
// Ends the file (what was written stays); the console and the kept lines go on.
void StopLogFile();

// The room server's log, set up in place of the game's console and file (the game never calls
// these). Every line carries its date, time and UTC offset, so lines from servers in different
// places and days can be merged; JSON lines are for log shippers, one object a line:
// {"time":"2027-01-04T21:30:35.239+00:00","level":"info","message":"..."}.
enum class LogFormat { Text, Json };
struct ServerLogSettings {
    spdlog::level::level_enum level = spdlog::level::info;
    LogFormat format = LogFormat::Text;
    // Empty: the log goes to standard error. Otherwise it goes to this file (appended to) in place
    // of standard error, so a service manager does not keep a second copy of every line.
    std::string filePath;
};
// False, with the reason in `error`, when the file cannot be opened; the log is then unchanged.
bool StartServerLog(const ServerLogSettings& settings, std::string& error);
// Opens the server's log file anew at its path, for log rotation: the rotator moves the file away
// and asks for a new one. Until the new one is open the lines go to the old one, and when it
// cannot be opened they stay there (with an error said). Not for a signal handler: it allocates.
void ReopenServerLogFile();
// `text` as the inside of a JSON string. Text from peers may hold any bytes: what is not UTF-8
// becomes U+FFFD, so a line is valid JSON whatever it quotes.
std::string JsonEscaped(std::string_view text);

namespace Debug {
void Log(const std::string& message);
void LogWarning(const std::string& message);
void LogError(const std::string& message);
}  // namespace Debug

}  // namespace engine
