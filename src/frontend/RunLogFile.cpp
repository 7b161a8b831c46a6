#include "frontend/RunLogFile.h"

#include <filesystem>

#include "engine/app/Log.h"
#include "engine/app/Settings.h"

namespace frontend {

namespace {

// "log.fileBytes" and "log.files" set the rotation (tests keep the files small); anything that
// is not a whole number in range keeps the default, with a warning.
size_t ReadSize(const char* key, size_t fallback, size_t low, size_t high) {
    std::string text = engine::Settings::Get(key);
    if (text.empty()) return fallback;
    size_t value = 0;
    size_t used = 0;
    try {
        value = std::stoul(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || text[0] == '-' || value < low || value > high) {
        engine::EngineLog().warn("setting {} = '{}' is not a whole number from {} to {}; using {}",
                                 key, text.substr(0, 64), low, high, fallback);
        return fallback;
    }
    return value;
}

}  // namespace

RunLogFile::RunLogFile(const std::string& profilePath) {
    engine::LogFileSettings settings;
    settings.folder = std::filesystem::path(profilePath).parent_path().string();
    settings.maxBytes = ReadSize("log.fileBytes", settings.maxBytes, 1024, 1024 * 1024 * 1024);
    settings.maxFiles = ReadSize("log.files", settings.maxFiles, 1, 100);
    if (engine::StartLogFile(settings))
        engine::EngineLog().info("log: this run writes its log to '{}'",
                                 engine::LogFilePath(settings.folder));
}

RunLogFile::~RunLogFile() {
    engine::StopLogFile();
}

}  // namespace frontend
