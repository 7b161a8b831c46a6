#include "engine/app/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>

namespace engine {
namespace {

constexpr size_t kKeptLines = 500;

// Keeps the newest lines in memory. The server logs from its own thread, so the ring is guarded.
class RingSink : public spdlog::sinks::base_sink<std::mutex> {
  public:
    std::vector<std::string> Last(size_t count) {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t start = lines_.size() > count ? lines_.size() - count : 0;
        return {lines_.begin() + static_cast<std::ptrdiff_t>(start), lines_.end()};
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        std::string line = "[";
        auto level = spdlog::level::to_string_view(msg.level);
        line.append(level.data(), level.size());
        line += "] ";
        line.append(msg.payload.data(), msg.payload.size());
        lines_.push_back(std::move(line));
        if (lines_.size() > kKeptLines) lines_.pop_front();
    }
    void flush_() override {}

  private:
    std::deque<std::string> lines_;
};

struct LogState {
    std::shared_ptr<RingSink> ring = std::make_shared<RingSink>();
    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console =
        std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    // Holds the log file once one is started. The file comes and goes behind this sink, which
    // guards its own list, so a thread logging meanwhile (the game's own server) never sees a
    // sink half added.
    std::shared_ptr<spdlog::sinks::dist_sink_mt> file =
        std::make_shared<spdlog::sinks::dist_sink_mt>();
    std::shared_ptr<spdlog::logger> logger;
    LogState() {
        logger = std::make_shared<spdlog::logger>("aviora",
                                                  spdlog::sinks_init_list{ring, console, file});
        logger->set_level(spdlog::level::debug);
        console->set_level(spdlog::level::info);
        console->set_pattern("%H:%M:%S.%e %^%l%$ %v");
    }
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

spdlog::logger& EngineLog() {
    return *State().logger;
}

std::vector<std::string> RecentLogLines(size_t count) {
    return State().ring->Last(count);
}

void ClearRecentLog() {
    State().ring->Clear();
}

void SetConsoleLogging(bool enabled) {
    State().console->set_level(enabled ? spdlog::level::info : spdlog::level::off);
}

bool SetConsoleLogLevel(const std::string& level) {
    spdlog::level::level_enum value;
    if (level == "debug")
        value = spdlog::level::debug;
    else if (level == "info")
        value = spdlog::level::info;
    else if (level == "warning")
        value = spdlog::level::warn;
    else if (level == "error")
        value = spdlog::level::err;
    else
        return false;
    State().console->set_level(value);
    return true;
}

std::string LogFilePath(const std::string& folder) {
    return (std::filesystem::path(folder.empty() ? "." : folder) / "aviora.log").string();
}

bool StartLogFile(const LogFileSettings& settings) {
    StopLogFile();
    std::string path = LogFilePath(settings.folder);
    std::shared_ptr<spdlog::sinks::rotating_file_sink_mt> sink;
    try {
        // spdlog counts the files beside the current one.
        sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
            path, std::max<size_t>(settings.maxBytes, 1),
            std::max<size_t>(settings.maxFiles, 1) - 1);
    } catch (const spdlog::spdlog_ex& e) {
        EngineLog().warn("log: cannot write the log file '{}': {}; the log goes on without it",
                         path, e.what());
        return false;
    }
    sink->set_level(spdlog::level::info);
    sink->set_pattern("%Y-%m-%d %H:%M:%S.%e %l %v");
    State().file->set_sinks({sink});
    // Line by line: the lines a bug report needs most are the last ones before a crash.
    EngineLog().flush_on(spdlog::level::info);
    return true;
}

void StopLogFile() {
    EngineLog().flush_on(spdlog::level::off);
    State().file->flush();
    State().file->set_sinks({});
}

namespace Debug {
void Log(const std::string& message) {
    EngineLog().info("{}", message);
}
void LogWarning(const std::string& message) {
    EngineLog().warn("{}", message);
}
void LogError(const std::string& message) {
    EngineLog().error("{}", message);
}
}  // namespace Debug

}  // namespace engine
