#include "engine/app/Log.h"

#include <spdlog/formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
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
        // With 500 lines kept and a count of 50, start is 450; a count above the size returns all
        // lines.
        size_t start = lines_.size() > count ? lines_.size() - count : 0;
        return {lines_.begin() + static_cast<std::ptrdiff_t>(start), lines_.end()};
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

  protected:
    // The base sink already holds mutex_ when it calls this. Locking it again here would deadlock,
    // as std::mutex is not recursive.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        std::string line = "[";
        auto level = spdlog::level::to_string_view(msg.level);
        line.append(level.data(), level.size());
        line += "] ";
        line.append(msg.payload.data(), msg.payload.size());
        lines_.push_back(std::move(line));
        // One line comes in per call, so dropping one is enough to hold the limit.
        if (lines_.size() > kKeptLines) lines_.pop_front();
    }
    void flush_() override {}

  private:
    std::deque<std::string> lines_;
};

// The server's lines: "2027-01-04T21:30:35.239+00:00 info text", or the same as a JSON object.
// Local time with its offset rather than UTC alone, so an admin reads the hour of their own
// clock and a shipper still orders lines from anywhere.
class ServerFormatter : public spdlog::formatter {
  public:
    explicit ServerFormatter(LogFormat format) : format_(format) {}

    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override {
        std::string_view level = LevelName(msg.level);
        std::string_view text(msg.payload.data(), msg.payload.size());
        std::string time = Timestamp(msg.time);
        std::string line;
        if (format_ == LogFormat::Json) {
            line = "{\"time\":\"" + time + "\",\"level\":\"" + std::string(level) +
                   "\",\"message\":\"" + JsonEscaped(text) + "\"}\n";
        } else {
            line = time + " " + std::string(level) + " " + std::string(text) + "\n";
        }
        dest.append(line.data(), line.data() + line.size());
    }
    std::unique_ptr<spdlog::formatter> clone() const override {
        return std::make_unique<ServerFormatter>(format_);
    }

  private:
    // The names --log-level takes.
    static std::string_view LevelName(spdlog::level::level_enum level) {
        switch (level) {
            case spdlog::level::trace:
                return "trace";
            case spdlog::level::debug:
                return "debug";
            case spdlog::level::info:
                return "info";
            case spdlog::level::warn:
                return "warn";
            case spdlog::level::err:
                return "error";
            case spdlog::level::critical:
                return "critical";
            default:
                return "off";
        }
    }
    static std::string Timestamp(spdlog::log_clock::time_point when) {
        auto sinceEpoch =
            std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
        std::time_t seconds =
            static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(sinceEpoch).count());
        int millis = static_cast<int>(sinceEpoch.count() - int64_t(seconds) * 1000);
        std::tm local{};
        localtime_r(&seconds, &local);
        int offset = static_cast<int>(local.tm_gmtoff / 60);
        char sign = offset < 0 ? '-' : '+';
        offset = offset < 0 ? -offset : offset;
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d",
                      local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec, millis, sign, offset / 60, offset % 60);
        return text;
    }

    LogFormat format_;
};

// The server's log file, appended to, that can be opened anew at the same path while the server
// logs from its other threads. Each line is flushed: an admin tails it, and the last lines before
// a crash are the ones that matter.
class ReopenableFileSink : public spdlog::sinks::base_sink<std::mutex> {
  public:
    ~ReopenableFileSink() override {
        if (file_) std::fclose(file_);
    }
    // False with the reason when the file cannot be opened.
    bool Open(const std::string& path, std::string& error) {
        // Close-on-exec: the bots the server starts must not hold the log open.
        std::FILE* file = std::fopen(path.c_str(), "ae");
        if (!file) {
            error = std::strerror(errno);
            return false;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (file_) std::fclose(file_);
        file_ = file;
        path_ = path;
        return true;
    }
    std::string Path() {
        std::lock_guard<std::mutex> lock(mutex_);
        return path_;
    }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (!file_) return;
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fflush(file_);
    }
    void flush_() override {
        if (file_) std::fflush(file_);
    }

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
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
    // The room server's file, when it writes one (in `file` then).
    std::shared_ptr<ReopenableFileSink> serverFile;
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
    // Switching on sets the level to info and replaces one chosen through SetConsoleLogLevel, so
    // call that afterwards.
    State().console->set_level(enabled ? spdlog::level::info : spdlog::level::off);
}

// An unknown name leaves the current level as it was.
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

bool StartServerLog(const ServerLogSettings& settings, std::string& error) {
    LogState& state = State();
    std::shared_ptr<ReopenableFileSink> fileSink;
    if (!settings.filePath.empty()) {
        fileSink = std::make_shared<ReopenableFileSink>();
        if (!fileSink->Open(settings.filePath, error)) return false;
        fileSink->set_formatter(std::make_unique<ServerFormatter>(settings.format));
        fileSink->set_level(spdlog::level::trace);
    }
    state.console->set_formatter(std::make_unique<ServerFormatter>(settings.format));
    state.console->set_level(fileSink ? spdlog::level::off : settings.level);
    if (fileSink) {
        state.file->set_sinks({fileSink});
    } else {
        state.file->set_sinks({});
    }
    state.serverFile = fileSink;
    state.logger->set_level(settings.level);
    return true;
}

void ReopenServerLogFile() {
    std::shared_ptr<ReopenableFileSink> sink = State().serverFile;
    if (!sink) {
        EngineLog().info("log: there is no log file to reopen (--log-file names one)");
        return;
    }
    std::string path = sink->Path();
    std::string error;
    if (sink->Open(path, error))
        EngineLog().info("log: reopened the log file '{}'", path);
    else
        EngineLog().error(
            "log: cannot reopen the log file '{}': {}; the log goes on in the old one", path,
            error);
}

std::string JsonEscaped(std::string_view text) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 8);
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            switch (byte) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                default:
                    if (byte < 0x20 || byte == 0x7f) {
                        out += "\\u00";
                        out += kHex[byte >> 4];
                        out += kHex[byte & 0xf];
                    } else {
                        out += static_cast<char>(byte);
                    }
            }
            ++i;
            continue;
        }
        // A well-formed sequence (RFC 3629: no overlong forms, no surrogates, nothing past
        // U+10FFFF) is copied; any other byte stands for one U+FFFD.
        size_t length = 0;
        unsigned char low = 0x80, high = 0xbf;
        if (byte >= 0xc2 && byte <= 0xdf) {
            length = 2;
        } else if (byte >= 0xe0 && byte <= 0xef) {
            length = 3;
            if (byte == 0xe0) low = 0xa0;
            if (byte == 0xed) high = 0x9f;
        } else if (byte >= 0xf0 && byte <= 0xf4) {
            length = 4;
            if (byte == 0xf0) low = 0x90;
            if (byte == 0xf4) high = 0x8f;
        }
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            unsigned char least = k == 1 ? low : 0x80, most = k == 1 ? high : 0xbf;
            valid = next >= least && next <= most;
        }
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\xef\xbf\xbd";
            ++i;
        }
    }
    return out;
}

namespace Debug {
void Log(const std::string& message) {
    // The text goes in as an argument, not as the format, so braces in a message are printed as
    // they are.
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
